#include "bridge/database_error_box.h"

#include <QFile>

#include "platform/ui/browse_view.h"
#include "platform/ui/user_dialogs.h"
#include "tables/database_error.h"

namespace vldx::bridge {

QString statusText(const Status& status)
{
    if (status.isOk()) return {};
    const QString reason = QString::fromStdString(status.reason());
    return status.file().empty() ? reason : QFile::decodeName(status.file().c_str()) + QStringLiteral(": ") + reason;
}

namespace {
int showDatabaseBox(QWidget* owner, const Status& status, const QString& lead, const QString& tail, BoxKind kind)
{
    QStringList lines{lead, statusText(status) + QString::fromStdString(tables::reindexAdvice(status)), tail};
    lines.removeAll(QString());
    return ui::showMessage(
        owner, Message{std::string(tables::kDatabaseErrorTitle), lines.join(QLatin1Char('\n')).toStdString(), kind});
}
}  // namespace

void showDatabaseError(QWidget* owner, const Status& status, const QString& lead, const QString& tail)
{
    showDatabaseBox(owner, status, lead, tail, BoxKind::Error);
}

bool askAfterDatabaseError(QWidget* owner, const Status& status, const QString& lead, const QString& question)
{
    return showDatabaseBox(owner, status, lead, question, BoxKind::YesNo) == ui::AnswerYes;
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
