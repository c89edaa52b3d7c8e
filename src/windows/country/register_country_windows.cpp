/*
 * Adds the browser families of the country-specific data sets, the clean-up costs and the
 * parameter sets to the shell's window classes.
 */
#include "shell/window_classes.h"
#include "windows/country/country_group_windows.h"
#include "windows/family/data_window_description.h"
#include "windows/register_windows.h"

namespace vldx::windows {

void registerCountryWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, countryWindows());
  registerDataWindowFamily(classes, economicWindows());
  registerDataWindowFamily(classes, dbparamWindows());
}

}  // namespace vldx::windows
