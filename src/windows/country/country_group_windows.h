#pragma once
// The country, economic and parameter windows: the data window family over
// COUNTRY (country-specific data sets), ECONOMIC (clean-up costs per data set
// and number of severity categories) and DBPARAM (the parameter sets a case
// names).

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& countryWindows();
const DataWindowDescription& economicWindows();
const DataWindowDescription& dbparamWindows();

}  // namespace vldx::windows
