#pragma once
// The package picker PACKAGEINBROWSER and the link picker LINKINBROWSER: a
// browse view of PACKAGE or LINK whose Select adds the current row's name to
// the lists of every open case window and tells them (#PACKAGEIN, #LINKIN),
// so that they show it. One design over two tables.

#include <QString>

#include "cases/windows/table_browse_window.h"

namespace vldx::shell {
class VldxShellWindow;
}

namespace vldx::cases {

class NamePicker : public TableBrowseWindow {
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

    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override;

private:
    struct Table;
    static const Table& tableOf(Kind kind);
    const Table& table() const { return tableOf(kind_); }

    shell::VldxShellWindow& shell_;
    Kind kind_;
};

}  // namespace vldx::cases
