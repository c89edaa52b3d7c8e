/*
 * Runs the generator once and shows its notices in order, passing on the fallback percentages at
 * most once. It opens the deck viewer only when the deck is complete and CASETEMP still holds what
 * this run wrote.
 */
#include "cases/viewer/generate_input_file.h"

#include "bridge/database_error.h"
#include "cases/deck_files/case_temp.h"
#include "cases/viewer/inp_data_browser.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/vldx_shell_window.h"

namespace vldx::cases {

InpDataBrowser* generateInputFile(shell::VldxShellWindow& shell, const CaseState& state,
                                  const ShowFallbackPercent& showFallbackPercent, QWidget* caseWindow)
{
    QWidget* owner = caseWindow ? caseWindow : &shell;
    deckfiles::GenerationRun run;
    {
        // The busy pointer lasts only for the generation; the message boxes that follow show the
        // normal one.
        const ui::BusyPointer busy(owner);
        run = deckfiles::generateIntoCaseTemp(state);
    }

    // Without fallback percentages this starts true, so the callback is never made. With them, it
    // is made once: after the first fallback notice is closed, or else after every box.
    bool percentShown = !run.fallbackPercent.has_value();
    auto showPercent = [&] {
        if (percentShown) return;
        percentShown = true;
        if (showFallbackPercent) showFallbackPercent(*run.fallbackPercent);
    };
    for (const generator::Notice& notice : run.notices) {
        ui::showMessage(owner, notice);
        if (notice.fallback) showPercent();
    }
    showPercent();
    if (!run.openViewer) return nullptr;

    auto* viewer = new InpDataBrowser(&shell);
    if (viewer->status().failed()) {
        ui::showMessage(owner,
                        bridge::databaseErrorMessage(viewer->status(), "The File: CASETEMP can NOT be opened! (", ")"));
        delete viewer;
        return nullptr;
    }
    // Between the run and the viewer, which holds CASETEMP from here on,
    // another copy of the program may have written a deck of its own there.
    auto shown = viewer->deckLines();
    // A failed read, or lines that differ from run.stored, discards the viewer, so it never shows
    // a deck other than this run's.
    if (!shown || shown.value() != run.stored) {
        ui::showMessage(owner, shown ? deckWrittenMeanwhile() : bridge::databaseErrorMessage(shown.status()));
        delete viewer;
        return nullptr;
    }
    viewer->setup();
    shell.addChildWindow(viewer);
    return viewer;
}

}  // namespace vldx::cases
