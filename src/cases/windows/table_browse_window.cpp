#include "cases/windows/table_browse_window.h"

#include <QWidget>

#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "bridge/table_record_cursor.h"
#include "platform/ui/dialog_units.h"
#include "tables/registry.h"
#include "tables/table_server.h"

namespace vldx::cases {

TableBrowseWindow::TableBrowseWindow(const char* table)
{
    auto opened = tables::openServer(table);
    if (!opened) return;
    server_ = std::move(opened.value());
    cursor_ = std::make_unique<bridge::TableRecordCursor>(*server_);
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
}

void TableBrowseWindow::declareMoves()
{
    ui::declareBrowseMoves(commands(), [this] { return view_; });
}

}  // namespace vldx::cases
