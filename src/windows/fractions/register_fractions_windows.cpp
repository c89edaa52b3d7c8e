/*
 * Registers the data window family of each of the three fraction tables with the shell's window
 * classes, one description apiece.
 */
#include "shell/window_classes.h"
#include "windows/family/data_window_description.h"
#include "windows/fractions/fraction_windows.h"
#include "windows/register_windows.h"

namespace vldx::windows {

void registerFractionWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, rfracWindows());
  registerDataWindowFamily(classes, ridudeWindows());
  registerDataWindowFamily(classes, respWindows());
}

}  // namespace vldx::windows
