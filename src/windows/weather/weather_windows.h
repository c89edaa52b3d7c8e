#pragma once
// The weather and radial-distance windows: the data window family over
// PASQUILL (Pasquill data sets by category and area) and RADIST (radii of the
// exposure annuli per number of areas and population zone).

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& pasquillWindows();
const DataWindowDescription& radistWindows();

}  // namespace vldx::windows
