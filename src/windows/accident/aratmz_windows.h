#pragma once
// The accident-rate windows: the data window family over ARATMZ, accident
// rates per data set and transport mode for the three population zones.

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& aratmzWindows();

}  // namespace vldx::windows
