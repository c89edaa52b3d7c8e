#pragma once
// The two directory commands of the System menu. Each stores its choice in
// PATH.DBF of the program directory for the next start.

#include <optional>

#include "shell/commands/backup_restore.h"

class QWidget;

namespace vldx::shell {

// Asks for a folder holding the aerosol table and makes it the database
// directory, with the search path and the lists rebuilt. Refused while a
// child window holds tables (`tableHolders` > 0); cancelling changes nothing.
// True when the directory changed. What a killed restore left there is
// settled before the check, and handed on in `recovered` for the one box
// that tells of it (reindexLeftUndone); told at once when the folder is
// refused.
bool changeDatabaseDirectory(QWidget* shell, int tableHolders, std::optional<RestoreRecovery>* recovered = nullptr);

// Asks for the input/output directory and stores it; cancelling changes nothing.
// The folder is not examined. True when it changed.
bool changeIoDirectory(QWidget* shell);

}  // namespace vldx::shell
