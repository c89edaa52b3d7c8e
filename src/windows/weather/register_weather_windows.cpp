#include "shell/window_classes.h"
#include "windows/register_windows.h"

namespace vldx::windows {

void registerWeatherWindows(shell::WindowClasses& /*classes*/) {}

}  // namespace vldx::windows
