#pragma once
// The "Database Error!" box of a table or index that cannot be read.

#include <QString>

#include "bridge/database_error.h"
#include "platform/runtime/status.h"

class QWidget;

namespace vldx::ui {
class BrowseView;
}

namespace vldx::bridge {

// Every box of a table failure is this one: its text laid out as a box
// (databaseErrorText): `lead`, the status, for a damaged index the advice to
// run Reindex, and `tail`, each on a line of its own; a second failure told
// before `tail`, the advice given once for both.
void showDatabaseError(QWidget* owner, const Status& status, const QString& lead = {}, const QString& tail = {},
                       const SecondFailure& second = {});
// The same box with Yes and No, `question` last; true for Yes.
bool askAfterDatabaseError(QWidget* owner, const Status& status, const QString& lead, const QString& question);
// The box of a record of `table` that was deleted meanwhile, whose
// `consequence` ("it cannot be saved") ends it.
void showRecordDeleted(QWidget* owner, const QString& table, const QString& consequence);
// True when `status` is ok; else shows its box and gives false.
bool databaseOk(QWidget* owner, const Status& status);
// Shows each failure of the view's reads and moves, one already met included.
void reportBrowseFailures(QWidget* owner, ui::BrowseView& view);

}  // namespace vldx::bridge
