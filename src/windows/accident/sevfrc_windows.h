#pragma once
// The severity-fraction windows: the data window family over SEVFRC, the
// fractions of accidents per severity category for a data set, transport mode
// and population zone.

#include "windows/family/data_window_description.h"

namespace vldx::windows {

const DataWindowDescription& sevfrcWindows();

}  // namespace vldx::windows
