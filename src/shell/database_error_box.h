#pragma once
// The "Database Error!" box of a table or index that cannot be read.

#include "xbase/status.h"

class QWidget;

namespace vldx::shell {

void showDatabaseError(QWidget* owner, const xbase::Status& status);
// True when `status` is ok; else shows its box and gives false.
bool databaseOk(QWidget* owner, const xbase::Status& status);

}  // namespace vldx::shell
