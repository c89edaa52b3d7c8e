/*
 * Adds the PASQUILL and RADIST window families to the shell's window classes and gives the shell
 * openDorvaskLoadWindow as its loader of dispersion results.
 */
#include "shell/window_classes.h"
#include "windows/register_windows.h"
#include "windows/weather/dorvask_load_window.h"
#include "windows/weather/weather_windows.h"

namespace vldx::windows {

void registerWeatherWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, pasquillWindows());
  registerDataWindowFamily(classes, radistWindows());
  shell::setDispersionResultLoader(weather::openDorvaskLoadWindow);
}

}  // namespace vldx::windows
