#pragma once
// The package picker PACKAGEINBROWSER and the link picker LINKINBROWSER: a
// browse view of PACKAGE or LINK whose Select adds the current row's name to
// the lists of every open case window and tells them (#PACKAGEIN, #LINKIN),
// so that they show it. One design over two tables.

#include <QString>
#include <memory>

#include "platform/ui/child_window.h"

namespace vldx::shell {
class TableRecordCursor;
class VldxShellWindow;
}  // namespace vldx::shell
namespace vldx::tables {
class TableServer;
}
namespace vldx::ui {
class BrowseView;
}

namespace vldx::cases {

class NamePicker : public ui::ChildWindow {
    Q_OBJECT
public:
    enum Kind { Package, Link };

    NamePicker(shell::VldxShellWindow& shell, Kind kind);
    ~NamePicker() override;

    // The table in its first order, on its first record.
    void setup();

    // Select: a blank name (an empty table) and a listed one add nothing.
    void okButton();
    // Opens the table's edit window on the current row; nothing at the end
    // of the table.
    void editButton();
    void closeButton() { endWindow(); }

    void goTop();
    void goBottom();
    void skipPrevious();
    // Stays on the last row at the end.
    void skipNext();

    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override;

    ui::BrowseView& view() { return *view_; }
    tables::TableServer& server() { return *server_; }

private:
    struct Table;
    const Table& table() const;

    shell::VldxShellWindow& shell_;
    Kind kind_;
    std::unique_ptr<tables::TableServer> server_;
    std::unique_ptr<shell::TableRecordCursor> cursor_;
    ui::BrowseView* view_ = nullptr;
};

}  // namespace vldx::cases
