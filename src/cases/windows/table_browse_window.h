#pragma once
// A child window browsing one table: the server, the cursor over it and the
// view that follows the cursor and answers the browse moves of the menu.

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "platform/ui/browse_view.h"
#include "platform/ui/child_window.h"

class QWidget;

namespace vldx::bridge {
class TableRecordCursor;
}
namespace vldx::tables {
class TableServer;
}

namespace vldx::cases {

class TableBrowseWindow : public ui::ChildWindow {
    Q_OBJECT
public:
    ~TableBrowseWindow() override;

    ui::BrowseView& view() { return *view_; }
    tables::TableServer& server() { return *server_; }
    // False when the table could not be opened in its order, or its index
    // was refused at the first read: the window holds no server and no
    // view, and is not to be shown.
    bool hasTable() const { return server_ != nullptr; }

protected:
    // Opens the named table; without it the window holds no server and
    // shows no view. Why it could not (an index file of it that the open
    // refused among the reasons), or a record of it that a failed change left
    // half written, is told in a box over `owner`.
    TableBrowseWindow(const char* table, QWidget* owner);

    // The view over the open table, placed on the form in dialog units.
    void addView(QWidget* form, std::vector<ui::BrowseColumn> columns, const QString& name, const QRect& rect);
    void declareMoves();
    // The view in the table's first order, on its first record.
    void showFirst();
    // Once the index is refused (the view's box told it), the window lets go
    // of its view and server.
    void dropTableIfRefused();

    std::unique_ptr<tables::TableServer> server_;
    std::unique_ptr<bridge::TableRecordCursor> cursor_;
    ui::BrowseView* view_ = nullptr;
};

}  // namespace vldx::cases
