/*
 * Registers the rate and severity-fraction window families with the shell's window classes. Each
 * description is built on its first use.
 */
#include "shell/window_classes.h"
#include "windows/accident/aratmz_windows.h"
#include "windows/accident/sevfrc_windows.h"
#include "windows/family/data_window_description.h"
#include "windows/register_windows.h"

namespace vldx::windows {

void registerAccidentWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, aratmzWindows());
  registerDataWindowFamily(classes, sevfrcWindows());
}

}  // namespace vldx::windows
