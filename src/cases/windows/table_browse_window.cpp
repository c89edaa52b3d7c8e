#include "cases/windows/table_browse_window.h"

#include <QWidget>

#include "platform/ui/dialog_units.h"
#include "shell/database_error_box.h"
#include "shell/table_record_cursor.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

TableBrowseWindow::TableBrowseWindow(const char* table) : server_(tables::createServer(table))
{
    if (server_ && server_->isOpen()) cursor_ = std::make_unique<shell::TableRecordCursor>(*server_);
}

TableBrowseWindow::~TableBrowseWindow() = default;

void TableBrowseWindow::addView(QWidget* form, std::vector<ui::BrowseColumn> columns, const QString& name,
                                const QRect& rect)
{
    if (!cursor_) return;
    view_ = new ui::BrowseView(*cursor_, std::move(columns), form);
    view_->setObjectName(name);
    view_->setGeometry(ui::dialogunits::toPixels(rect));
    connect(&view_->model(), &ui::CursorModel::readFailed, this,
            [this] { shell::showDatabaseError(this, view_->model().readStatus()); });
    connect(view_, &ui::BrowseView::moveFailed, this, [this] { shell::showDatabaseError(this, view_->moveStatus()); });
}

void TableBrowseWindow::declareMoves()
{
    commands().declare(QStringLiteral("GOTOP"), [this] { goTop(); });
    commands().declare(QStringLiteral("GOBOTTOM"), [this] { goBottom(); });
    commands().declare(QStringLiteral("SKIPPREVIOUS"), [this] { skipPrevious(); });
    commands().declare(QStringLiteral("SKIPNEXT"), [this] { skipNext(); });
}

void TableBrowseWindow::settle()
{
    if (cursor_->bof()) (void)shell::databaseOk(this, cursor_->goTop());
}

void TableBrowseWindow::goTop()
{
    if (!view_) return;
    if (shell::databaseOk(this, cursor_->goTop())) view_->follow();
}

void TableBrowseWindow::goBottom()
{
    if (!view_) return;
    if (shell::databaseOk(this, cursor_->goBottom())) view_->follow();
}

void TableBrowseWindow::skipPrevious()
{
    if (!view_) return;
    if (!shell::databaseOk(this, cursor_->skip(-1))) return;
    settle();
    view_->follow();
}

void TableBrowseWindow::skipNext()
{
    if (!view_) return;
    view_->suspendUpdate();
    const xbase::Status moved = cursor_->skip(1);
    if (moved && cursor_->eof()) skipPrevious();
    view_->restoreUpdate();
    if (shell::databaseOk(this, moved)) view_->follow();
}

}  // namespace vldx::cases
