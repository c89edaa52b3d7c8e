#pragma once
// The input-deck viewer: a browser over CASETEMP that lists the deck the
// generator has just written, line by line, and saves it as an .INP file.
//
// Lifetime: the viewer holds its CASETEMP server open from construction until
// it closes, which is what makes the generator refuse a second run meanwhile.
// The server is released as soon as the window closes, not when it is deleted.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/status.h"
#include "platform/ui/child_window.h"

namespace vldx::tables {
class TableServer;
}
namespace vldx::bridge {
class TableRecordCursor;
}
namespace vldx::ui {
class BrowseView;
}

namespace vldx::cases {

// CASETEMP no longer holds the deck that was generated: another copy of the
// program, or another program, wrote it meanwhile.
Message deckWrittenMeanwhile();

class InpDataBrowser : public ui::ChildWindow {
    Q_OBJECT
public:
    explicit InpDataBrowser(QWidget* owner = nullptr);
    ~InpDataBrowser() override;

    // Stands on the first line, disables the commands the viewer lacks and
    // shows the tool bar with its "Save Input File" button. The deck it then
    // shows is the one Save Case writes, and only while CASETEMP still holds it.
    InpDataBrowser* setup();
    void setupMenu();

    bool receivesBroadcasts() const override { return true; }
    // "INPDATA" reads the lines again; every other symbol is ignored.
    void receiveBroadcastMessage(const QString& symbol) override;

    // "Save Case": asks for a file name in the input/output directory and
    // writes every line of the deck there, whichever line is shown.
    void inpFileButton();
    void closeButton() { endWindow(); }

    // Every line of CASETEMP in record order at its stored width; the shown
    // line stays current.
    Result<std::vector<std::string>> deckLines();
    // Why CASETEMP could not be opened; ok when it is open.
    const Status& status() const;
    ui::BrowseView* browseView() const { return view_; }

private:
    void releaseCaseTemp();
    // The view while CASETEMP is open; nullptr once it was released.
    ui::BrowseView* openView() const;

    std::unique_ptr<tables::TableServer> server_;
    std::optional<std::vector<std::string>> shownDeck_;  // as setup() found it
    Status failure_;                                     // why CASETEMP did not open
    std::unique_ptr<bridge::TableRecordCursor> cursor_;
    ui::BrowseView* view_ = nullptr;
};

}  // namespace vldx::cases
