#pragma once
// The fraction windows: the data window family over the release fractions
// (RFRAC, by physical-chemical group), the aerosol fractions (RIDUDE, file
// Aersol.dbf, windows named AERSOL...) and the respirable fractions (RESP),
// each keyed by a group and the number of severity categories, with twenty
// fractions held as text.

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& rfracWindows();
const DataWindowDescription& ridudeWindows();
const DataWindowDescription& respWindows();

}  // namespace vldx::windows
