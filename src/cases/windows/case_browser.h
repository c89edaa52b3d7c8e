#pragma once
// The case browser CASEBROWSER: the stored cases by title. New and Open open
// the case windows; Delete removes a case with its child rows.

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

class CaseBrowser : public ui::ChildWindow {
    Q_OBJECT
public:
    explicit CaseBrowser(shell::VldxShellWindow& shell);
    ~CaseBrowser() override;

    // MAIN in title order on its first case; the record commands it lacks
    // (copy, print, save case, the clipboard) are greyed.
    void setup();

    void newButton();
    // Nothing when the browser stands on no case.
    void editButton();
    // After the question; the view then stands on the case before, or on
    // the first case when the deleted one was first.
    void deleteButton();
    void goTop();
    void goBottom();
    void skipPrevious();
    // Stays on the last case at the end.
    void skipNext();

    bool receivesBroadcasts() const override { return true; }
    void receiveBroadcastMessage(const QString& symbol) override;

    ui::BrowseView& view() { return *view_; }
    tables::TableServer& server() { return *server_; }

private:
    void settle();

    shell::VldxShellWindow& shell_;
    std::unique_ptr<tables::TableServer> server_;
    std::unique_ptr<shell::TableRecordCursor> cursor_;
    ui::BrowseView* view_ = nullptr;
};

}  // namespace vldx::cases
