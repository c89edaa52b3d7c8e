#pragma once
// The case browser CASEBROWSER: the stored cases by title. New and Open open
// the case windows; Delete removes a case with its child rows.

#include <QString>

#include "cases/windows/table_browse_window.h"

namespace vldx::shell {
class VldxShellWindow;
}

namespace vldx::cases {

class CaseBrowser : public TableBrowseWindow {
    Q_OBJECT
public:
    explicit CaseBrowser(shell::VldxShellWindow& shell);
    ~CaseBrowser() override;

    // MAIN in title order on its first case; the record commands it lacks
    // (copy, print, save case, the clipboard) are greyed, Open and Delete
    // while there is no case.
    void setup();

    void newButton();
    // Nothing when the browser stands on no case.
    void editButton();
    // After the question; the view then stands on the case before, or on
    // the first case when the deleted one was first.
    void deleteButton();

    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override;

private:
    // False, after a box that names it, while MAIN's index is refused (found
    // at the open or at any read since): no case is to be typed or deleted.
    bool changesAllowed();

    shell::VldxShellWindow& shell_;
};

}  // namespace vldx::cases
