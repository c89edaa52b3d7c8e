#include "windows/family/data_window_description.h"
#include "windows/family/edit_window_on_record.h"
#include "windows/packages/packages_windows.h"
#include "windows/register_windows.h"

namespace vldx::windows {

void registerPackageWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, packageWindows());
  registerDataWindowFamily(classes, materialWindows());
  registerDataWindowFamily(classes, dbdefineWindows());
  // The case windows' package picker opens the package edit window on the
  // package it stands on.
  registerEditWindowOnRecord(classes, packageWindows());
}

}  // namespace vldx::windows
