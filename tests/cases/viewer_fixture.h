#pragma once
// The deck fixture's database with a shell window to open the viewer in, an
// input/output directory of its own and the dialogs answered by script.

#include <array>
#include <memory>
#include <vector>

#include "cases/viewer/generate_input_file.h"
#include "cases/viewer/inp_data_browser.h"
#include "deck_fixture.h"
#include "platform/runtime/temp_dir.h"
#include "platform/ui/browse_view.h"
#include "platform/ui/scripted_dialogs.h"
#include "shell/run_globals.h"
#include "shell/vldx_shell_window.h"

namespace vldx::cases::testing {

class ViewerFixture : public DeckFixture {
protected:
    void SetUp() override
    {
        DeckFixture::SetUp();
        shell::setIoDirectory(io.path() + "/");
        shellWindow = std::make_unique<shell::VldxShellWindow>(shell::VldxShellWindow::Startup::SkipSettings);
    }
    void TearDown() override
    {
        shellWindow.reset();
        shell::setIoDirectory("");
    }

    InpDataBrowser* generate(const CaseState& state)
    {
        return generateInputFile(*shellWindow, state, [this](const std::array<double, 6>& p) {
            percents.push_back(p);
            boxesBeforePercent = dialogs.boxes().size();
        });
    }

    // The lines the viewer's browse shows, as shown, from its first row to
    // the end of the deck.
    static std::vector<std::string> shownLines(InpDataBrowser& viewer)
    {
        std::vector<std::string> out;
        ui::CursorModel& m = viewer.browseView()->model();
        while (!m.atBottom() && m.extendBelow(100) > 0) {}
        for (int r = 0; r < m.rowCount(); ++r)
            out.push_back(m.data(m.index(r, 0), Qt::DisplayRole).toString().toStdString());
        return out;
    }

    // The deck line the viewer stands on, counted from 0.
    static int currentLine(InpDataBrowser& viewer)
    {
        ui::BrowseView& view = *viewer.browseView();
        return static_cast<int>(view.model().recordAt(view.currentIndex().row())) - 1;
    }

    static std::vector<std::string> trimmed(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines) out.push_back(text::trimRight(l));
        return out;
    }

    int viewerCount() const
    {
        int n = 0;
        for (ui::ChildWindow* w : shellWindow->getChildWindows())
            if (qobject_cast<InpDataBrowser*>(w)) ++n;
        return n;
    }

    ui::ScriptedDialogs dialogs;
    vldx::testing::TempDir io;
    std::unique_ptr<shell::VldxShellWindow> shellWindow;
    std::vector<std::array<double, 6>> percents;
    size_t boxesBeforePercent = 0;
};

}  // namespace vldx::cases::testing
