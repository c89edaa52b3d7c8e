/*
 * Shows the database error text as Qt message boxes. Every entry goes through showDatabaseBox,
 * which converts the QString lead and tail with toStdString and lays them out as a box. databaseOk
 * shows a box only for a failed status. reportBrowseFailures shows one both for each later failed
 * signal of the view and for a failure the view already held before the connection was made.
 */
#include "bridge/database_error_box.h"

#include "bridge/database_error.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/user_dialogs.h"

namespace vldx::bridge {

namespace {
int showDatabaseBox(QWidget* owner, const Status& status, const QString& lead, const QString& tail, BoxKind kind,
                    const SecondFailure& second = {})
{
    // The number returned is the box's answer; only askAfterDatabaseError reads it, and only
    // ui::AnswerYes counts as yes.
    return ui::showMessage(
        owner, databaseErrorMessage(status, lead.toStdString(), tail.toStdString(), ErrorLayout::Box, kind, second));
}
}  // namespace

void showDatabaseError(QWidget* owner, const Status& status, const QString& lead, const QString& tail,
                       const SecondFailure& second)
{
    showDatabaseBox(owner, status, lead, tail, BoxKind::Error, second);
}

bool askAfterDatabaseError(QWidget* owner, const Status& status, const QString& lead, const QString& question)
{
    return showDatabaseBox(owner, status, lead, question, BoxKind::YesNo) == ui::AnswerYes;
}

void showRecordDeleted(QWidget* owner, const QString& table, const QString& consequence)
{
    // An ok status draws no advice from adviceFor, so the lead sentence carries the whole message.
    showDatabaseError(owner, Status::ok(),
                      QStringLiteral("The record was deleted from the table %1 by another user or in another window; "
                                     "%2.")
                          .arg(table, consequence));
}

bool databaseOk(QWidget* owner, const Status& status)
{
    if (!status) showDatabaseError(owner, status);
    return status.isOk();
}

void reportBrowseFailures(QWidget* owner, ui::BrowseView& view)
{
    QObject::connect(&view, &ui::BrowseView::failed, owner,
                     [owner, &view] { showDatabaseError(owner, view.failure()); });
    // The view's first read came before the connection.
    if (view.failure().failed()) showDatabaseError(owner, view.failure());
}

}  // namespace vldx::bridge
