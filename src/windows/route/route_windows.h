#pragma once
// The route data windows: the data window family over LINK, the link
// segments a route is made of, and over NORMAL, the normal-transport data per
// data set and transport mode.

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& linkWindows();
const DataWindowDescription& normalWindows();

}  // namespace vldx::windows
