#pragma once
// The start-up settings, run once while the shell window is built and before
// it is shown: run-wide library settings, the program, database and
// input/output directories, the table search path, the upgrade of an older
// case table, and the case and set-name lists.

#include <string>

#include "platform/runtime/status.h"

class QWidget;

namespace vldx::shell {

// `shell` owns the boxes that name it; the box about the example database has no owner.
void runStartupSettings(QWidget* shell);

// Whether `directory` holds a database: the aerosol table's file is there
// (any spelling). The path is joined as it stands, so one without its final
// "/" names no such file. Asked after recoverInterruptedRestores(): a killed
// restore may have left the table aside.
bool holdsAerosolTable(const std::string& directory);

// Sets the table search path from the program and database directories.
void applySearchPath();

// The folder in use serves this run whatever happens to PATH.DBF; that the
// next start will not find it there is told now, when `stored` failed, not
// found out then.
void tellUnstored(QWidget* shell, const Status& stored);

// Rebuilds the set-name lists of the database directory and tells in one box
// each table whose names could not be read.
void rebuildCaseListsTelling(QWidget* shell);

}  // namespace vldx::shell
