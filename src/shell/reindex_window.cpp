#include "shell/reindex_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/busy_pointer.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/user_dialogs.h"
#include "shell/command_messages.h"
#include "shell/commands/reindex.h"

namespace vldx::shell {

namespace {
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
}  // namespace

ReindexWindow::ReindexWindow(QWidget* owner) : QDialog(owner)
{
  using Texts = ReindexWindowTexts;
  setObjectName(QStringLiteral("REINDEXWINDOW"));
  setModal(true);
  ui::FormBuilder form(this);
  form.setFormSize(202, 68);
  odcProgressBar = form.progressBar(QStringLiteral("PROGRESSBAR"), {6, 30, 187, 13});
  odcVFileText = form.fixedText(QStringLiteral("VFILETEXT"), qs(Texts::question), {6, 6, 187, 18}, Qt::AlignHCenter);
  occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), qs(Texts::ok), {33, 49, 53, 12}, true);
  occCancelButton = form.pushButton(QStringLiteral("CANCELBUTTON"), qs(Texts::cancel), {106, 49, 54, 12});
  odcProgressBar->setAccessibleName(qs(Texts::caption));
  // The text changes while the work goes on: a screen reader reads it as it stands.
  odcVFileText->setAccessibleName(QString());
  setWindowTitle(qs(Texts::caption));
  if (owner) move(owner->mapToGlobal(ui::dialogunits::toPixels(QPoint(6, 6))));
  connect(occOkButton, &QPushButton::clicked, this, &ReindexWindow::okButton);
  connect(occCancelButton, &QPushButton::clicked, this, &ReindexWindow::cancelButton);
}

void ReindexWindow::okButton()
{
  std::vector<ReindexFailure> failures;
  {
    const ui::BusyPointer busy(this);
    occCancelButton->setEnabled(false);
    ReindexProgress progress;
    progress.beginBuild = [this](const ReindexStep& step, std::uint32_t records) {
      odcVFileText->setText(qs(step.text));
      odcProgressBar->setRange(1, std::max<int>(1, static_cast<int>(records)));
      odcProgressBar->setValue(1);
      repaint();
    };
    progress.advance = [this] { odcProgressBar->setValue(odcProgressBar->value() + 1); };
    failures = reindexAll(progress, held_);
  }
  if (const auto report = reindexReport(failures)) showMessage(this, *report);
  accept();
}

void ReindexWindow::setCancellable(bool on)
{
  cancellable_ = on;
  occCancelButton->setEnabled(on);
}

void ReindexWindow::reject()
{
  if (cancellable_) QDialog::reject();
}

void reindexAllFiles(QWidget* shell, bool forced, const HeldTables& held)
{
  const Message question = reindexQuestion(forced);
  const int answer = ui::userDialogs().messageBox(shell, QString::fromStdString(question.title),
                                                  QString::fromStdString(question.text),
                                                  static_cast<int>(question.type));
  if (!forced && answer != ui::AnswerYes) return;
  ReindexWindow window(shell);
  window.setCancellable(reindexWindowOffersCancel(forced));
  window.setHeldTables(held);
  ui::userDialogs().runModal(window);
}

}  // namespace vldx::shell
