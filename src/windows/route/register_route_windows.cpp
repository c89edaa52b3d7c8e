#include "shell/window_classes.h"
#include "windows/family/data_window_description.h"
#include "windows/family/edit_window_on_record.h"
#include "windows/register_windows.h"
#include "windows/route/route_windows.h"

namespace vldx::windows {

void registerRouteWindows(shell::WindowClasses& classes)
{
  registerDataWindowFamily(classes, linkWindows());
  registerDataWindowFamily(classes, normalWindows());
  // The case windows' link picker opens a segment in the link edit window.
  registerEditWindowOnRecord(classes, linkWindows());
}

}  // namespace vldx::windows
