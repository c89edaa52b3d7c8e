#pragma once
// The package, material and isotope-definition windows: the data window
// family over PACKAGE, MATERIAL and DBDEFINE.

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& packageWindows();
const DataWindowDescription& materialWindows();
const DataWindowDescription& dbdefineWindows();

}  // namespace vldx::windows
