#pragma once
// The edit window of a table opened by class name on one record, as windows
// of other groups open it (the case windows' pickers: "LINKEDITWINDOW",
// "PACKAGEEDITWINDOW").

#include "windows/family/data_window_description.h"

namespace vldx::shell {
class WindowClasses;
}

namespace vldx::windows {

// Adds prefix + "EDITWINDOW" to the windows opened on a record: created with
// the shell as owner and set up on the record, ready to be shown and
// registered. `description` must live for the run (a table's description).
void registerEditWindowOnRecord(shell::WindowClasses& classes, const DataWindowDescription& description);

}  // namespace vldx::windows
