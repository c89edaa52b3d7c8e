/*
 * Registers each table group's window classes with the shell, one group after another in the
 * listed order.
 */
#include "windows/register_windows.h"

namespace vldx::windows {

void registerDataWindows(shell::WindowClasses& classes)
{
    registerAccidentWindows(classes);
    registerWeatherWindows(classes);
    registerPackageWindows(classes);
    registerFractionWindows(classes);
    registerRouteWindows(classes);
    registerCountryWindows(classes);
}

}  // namespace vldx::windows
