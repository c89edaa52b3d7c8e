/*
 * Runs the rebuild of all index files in a modal dialog. reindexAllFiles first asks or announces,
 * as the ReindexStart value calls for. It then either runs the dialog modally or, for AtOnce,
 * shows it and calls okButton itself. okButton drives reindexAll with progress callbacks and then
 * rebuilds the case lists.
 */
#include "shell/reindex_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/busy_pointer.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/work_progress.h"
#include "shell/commands/reindex.h"
#include "shell/set_name_lists.h"

namespace vldx::shell {

ReindexWindow::ReindexWindow(QWidget* owner) : QDialog(owner)
{
    using Texts = ReindexWindowTexts;
    setObjectName(QStringLiteral("REINDEXWINDOW"));
    setModal(true);
    ui::FormBuilder form(this);
    form.setFormSize(202, 68);
    odcProgressBar = form.progressBar(QStringLiteral("PROGRESSBAR"), {6, 30, 187, 13});
    odcVFileText =
        form.fixedText(QStringLiteral("VFILETEXT"), ui::fromUtf8(Texts::question), {6, 6, 187, 18}, Qt::AlignHCenter);
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), ui::fromUtf8(Texts::ok), {33, 49, 53, 12}, true);
    occCancelButton = form.pushButton(QStringLiteral("CANCELBUTTON"), ui::fromUtf8(Texts::cancel), {106, 49, 54, 12});
    odcProgressBar->setAccessibleName(ui::fromUtf8(Texts::caption));
    // The text changes while the work goes on: a screen reader reads it as it stands.
    odcVFileText->setAccessibleName(QString());
    setWindowTitle(ui::fromUtf8(Texts::caption));
    // Offset by 6,6 dialog units from the owner's top-left corner, in screen coordinates.
    if (owner) move(owner->mapToGlobal(ui::dialogunits::toPixels(QPoint(6, 6))));
    connect(occOkButton, &QPushButton::clicked, this, &ReindexWindow::okButton);
    connect(occCancelButton, &QPushButton::clicked, this, &ReindexWindow::cancelButton);
}

void ReindexWindow::okButton()
{
    ReindexOutcome outcome;
    running_ = true;
    // Set before any work, so neither Cancel nor reject can end the dialog in the middle of the
    // rebuild.
    occCancelButton->setEnabled(false);
    {
        ui::WorkProgress box(this, windowTitle(),
                             [this](std::uint64_t, std::uint64_t) { return odcVFileText->text(); });
        box.showAlsoOn(odcProgressBar);
        ReindexProgress progress;
        progress.beginBuild = [this](const ReindexStep& step, std::uint32_t records) {
            odcVFileText->setText(ui::fromUtf8(step.text));
            // The range starts at 1 and is at least one step wide, so a table with zero records
            // still gets a valid range.
            odcProgressBar->setRange(1, std::max<int>(1, static_cast<int>(records)));
            odcProgressBar->setValue(1);
            repaint();
            ui::repaintWindows();
        };
        progress.work = &box;
        outcome = reindexAll(progress, held_, mark_);
    }
    running_ = false;
    // A set-name list left empty by a refused index stays empty until its
    // table is read again: the next case window offers what the rebuilt
    // indexes give. A table still unreadable was named in the report.
    (void)rebuildCaseLists();
    if (const auto report = reindexReport(outcome)) ui::showMessage(this, *report);
    accept();
}

void ReindexWindow::reject()
{
    if (!running_) QDialog::reject();
}

void reindexAllFiles(QWidget* shell, ReindexStart start, const HeldTables& held, files::WorkNote* mark)
{
    // For Forced the answer is ignored and the window still opens; for Asked, any answer but Yes
    // ends here.
    if (start != ReindexStart::AtOnce) {
        const int answer = ui::showMessage(shell, reindexQuestion(start == ReindexStart::Forced));
        if (start == ReindexStart::Asked && answer != ui::AnswerYes) return;
    }
    ReindexWindow window(shell);
    window.setHeldTables(held);
    window.setStaleMark(mark);
    if (start != ReindexStart::AtOnce) {
        ui::userDialogs().runModal(window);
        return;
    }
    // Its question would ask what the box before it has settled.
    window.odcVFileText->setText(ui::fromUtf8(reindexSteps().front().text));
    // Shown before the work starts so the label and the bar are visible; okButton's accept closes
    // it.
    window.show();
    window.okButton();
}

void reindexLeftUndone(QWidget* shell, const std::string& databaseDir, const std::optional<RestoreRecovery>& recovered)
{
    const bool stale = indexesLeftStale(databaseDir);
    if (!stale && !recovered) return;
    ui::showMessage(shell, interruptedRestoreNotice(recovered, stale));
    // The notice has just told the user, so the rebuild starts without another question.
    if (stale) reindexAllFiles(shell, ReindexStart::AtOnce);
}

}  // namespace vldx::shell
