#pragma once
// The start-up settings, run once while the shell window is built and before
// it is shown: run-wide library settings, the program, database and
// input/output directories, the table search path, the upgrade of an older
// case table, and the case and set-name lists.

class QWidget;

namespace vldx::shell {

// `shell` owns the boxes that name it; the box about the example database has no owner.
void runStartupSettings(QWidget* shell);

// Sets the table search path from the program and database directories.
void applySearchPath();

}  // namespace vldx::shell
