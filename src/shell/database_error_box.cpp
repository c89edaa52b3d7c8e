/*
 * Shows a failed table or index status in the platform's error box, with the database error title
 * and the text converted by ui::fromTable: directly, as a check that passes a status through, or
 * for each failure a browse view reports.
 */
#include "shell/database_error_box.h"

#include "platform/ui/browse_view.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "tables/database_error.h"

namespace vldx::shell {

void showDatabaseError(QWidget* owner, const xbase::Status& status)
{
  ui::userDialogs().messageBox(owner, QString::fromLatin1(tables::kDatabaseErrorTitle.data(),
                                                          static_cast<int>(tables::kDatabaseErrorTitle.size())),
                               ui::fromTable(tables::databaseErrorText(status)), ui::ErrorBox);
}

bool databaseOk(QWidget* owner, const xbase::Status& status)
{
  if (!status) showDatabaseError(owner, status);
  return status.isOk();
}

void reportBrowseFailures(QWidget* owner, ui::BrowseView& view)
{
  QObject::connect(&view, &ui::BrowseView::failed, owner, [owner, &view] { showDatabaseError(owner, view.failure()); });
  // Shows a failure the view had already met before the connection was made, since only later ones
  // reach the lambda above.
  if (!view.failure()) showDatabaseError(owner, view.failure());
}

}  // namespace vldx::shell
