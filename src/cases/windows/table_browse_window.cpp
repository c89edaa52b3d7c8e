#include "cases/windows/table_browse_window.h"

#include <QWidget>

#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "bridge/table_record_cursor.h"
#include "platform/ui/dialog_units.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

TableBrowseWindow::TableBrowseWindow(const char* table, QWidget* owner)
{
    // The window lists the table in its order or not at all: what is picked
    // or changed here is found again by that order, and a refused index
    // fails the open.
    auto opened = tables::openServer(table);
    if (!opened) {
        bridge::showDatabaseError(owner, opened.status(),
                                  QStringLiteral("The table %1 could not be opened.").arg(QLatin1String(table)));
        return;
    }
    server_ = std::move(opened.value());
    cursor_ = std::make_unique<bridge::TableRecordCursor>(*server_);
    if (const Status torn = server_->recordDamage(); !torn) bridge::showDatabaseError(owner, torn);
}

TableBrowseWindow::~TableBrowseWindow() = default;

void TableBrowseWindow::addView(QWidget* form, std::vector<ui::BrowseColumn> columns, const QString& name,
                                const QRect& rect)
{
    if (!cursor_) return;
    bridge::markKeyColumns(columns, server_->description());
    view_ = new ui::BrowseView(*cursor_, std::move(columns), form);
    view_->setObjectName(name);
    view_->setAccessibleName(windowTitle());
    view_->setGeometry(ui::dialogunits::toPixels(rect));
    bridge::reportBrowseFailures(this, *view_);
    dropTableIfRefused();
}

void TableBrowseWindow::dropTableIfRefused()
{
    // The view's box told it; the window is not to be shown then.
    if (!server_ || server_->indexStatus().isOk()) return;
    delete view_;
    view_ = nullptr;
    cursor_.reset();
    (void)server_->close();
    server_.reset();
}

void TableBrowseWindow::showFirst()
{
    if (!view_) return;
    // Without an index file the table stands in record order, as it opened.
    const Status ordered = server_->attachedIndexes().empty() ? Status::ok() : server_->setOrder(1);
    if (bridge::databaseOk(this, ordered)) view_->goTop();
    dropTableIfRefused();
}

void TableBrowseWindow::declareMoves()
{
    ui::declareBrowseMoves(commands(), [this] { return view_; });
}

}  // namespace vldx::cases
