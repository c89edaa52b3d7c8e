#pragma once
// The "Database Error!" box of a table or index that cannot be read.

#include <string>

#include "xbase/status.h"

class QWidget;

namespace vldx::ui {
class BrowseView;
}

namespace vldx::shell {

void showDatabaseError(QWidget* owner, const xbase::Status& status);
// True when `status` is ok; else shows its box and gives false.
bool databaseOk(QWidget* owner, const xbase::Status& status);
// Shows each failure of the view's reads and moves, one already met included.
void reportBrowseFailures(QWidget* owner, ui::BrowseView& view);

}  // namespace vldx::shell
