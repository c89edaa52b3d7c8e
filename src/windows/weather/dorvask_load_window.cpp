#include "windows/weather/dorvask_load_window.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "bridge/field_spec_binding.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/work_progress.h"
#include "shell/vldx_shell_window.h"
#include "tables/registry.h"
#include "windows/weather/pasquill_loader.h"

namespace vldx::windows::weather {

namespace {

const tables::FieldSpec& nameSpec() { return *tables::findFieldSpec("PASQUILL_PASQNAME"); }

}  // namespace

DorvaskLoadWindow::DorvaskLoadWindow(shell::VldxShellWindow& owner) : owner_(&owner)
{
    setObjectName(QStringLiteral("DORVASKLOADWINDOW"));
    auto* content = new QWidget;
    ui::FormBuilder form(content);
    form.setFormSize(188, 87);
    // Template order: only the name edit and the buttons take the focus.
    odcLoadProgressBar = form.progressBar(QStringLiteral("LOADPROGRESSBAR"), {6, 49, 174, 12});
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), QStringLiteral("OK"), {33, 67, 53, 13}, true);
    occCancelButton = form.pushButton(QStringLiteral("CANCELBUTTON"), QStringLiteral("Cancel"), {106, 67, 54, 13});
    ui::FormBuilder::leavesWindow(occCancelButton);
    odcVLoadFileText = form.fixedText(QStringLiteral("VLOADFILETEXT"), QString(), {6, 6, 174, 18});
    odcFixedText1 =
        form.fixedText(QStringLiteral("FIXEDTEXT1"), QStringLiteral("Name for this data set: "), {20, 31, 80, 12});
    // The name's picture upper-cases it and holds it to twelve characters; a
    // blank name is the load's own refusal.
    odcCPasqName = form.singleLineEdit(QStringLiteral("CPASQNAME"), {107, 31, 53, 12});
    ui::limitToField(odcCPasqName, bridge::shapeOf("PASQUILL", "PASQNAME"), bridge::pictureOf(nameSpec()),
                     QStringLiteral("PASQNAME"));
    ui::FormBuilder::pairLabel(odcFixedText1, odcCPasqName);
    odcLoadProgressBar->setTextVisible(false);
    setForm(content);
    // The name is what the user comes to type; the first tab stop would be OK.
    odcCPasqName->setFocus();
    setWindowTitle(QStringLiteral("Load file from DORVASK"));
    connect(occOkButton, &QPushButton::clicked, this, &DorvaskLoadWindow::okButton);
    connect(occCancelButton, &QPushButton::clicked, this, &DorvaskLoadWindow::cancelButton);
}

DorvaskLoadWindow* DorvaskLoadWindow::setup(const QString& fileName)
{
    cFileName_ = fileName;
    // Empty rather than twelve blanks: a full edit would refuse what the user
    // types. The load pads the name to the field's twelve characters.
    setCPasqName(QString());
    odcVLoadFileText->setText(QStringLiteral("DORVASK file: ") + fileName.trimmed());
    return this;
}

QString DorvaskLoadWindow::cPasqName() const { return odcCPasqName->text(); }
void DorvaskLoadWindow::setCPasqName(const QString& value) { odcCPasqName->setText(value); }

void DorvaskLoadWindow::okButton()
{
    if (!ui::editsStorable(this, widget())) return;
    LoadOutcome outcome;
    {
        ui::BusyPointer busy(this);
        occCancelButton->setEnabled(false);
        {
            // The load tells the lines it read, then the records it appended, as twice the lines.
            ui::WorkProgress progress(this, windowTitle(), [](std::uint64_t done, std::uint64_t total) {
                const QLocale locale;
                if (done * 2 > total) return QStringLiteral("Adding the data set to the Pasquill table");
                return QStringLiteral("Reading line %1 of %2")
                    .arg(locale.toString(static_cast<qulonglong>(done)),
                         locale.toString(static_cast<qulonglong>(total / 2)));
            });
            progress.showAlsoOn(odcLoadProgressBar);
            outcome =
                loadDispersionResult(QFile::encodeName(cFileName_).toStdString(), ui::toTable(cPasqName()), &progress);
        }
        ui::showMessage(this, outcome.message);
        if (outcome.broadcastPasquill && owner_) owner_->broadcastMessage(this, QStringLiteral("PASQUILL"));
        occCancelButton->setEnabled(true);
    }
    if (outcome.done) endWindow();
}

void DorvaskLoadWindow::cancelButton()
{
    // The dialog binds no table: nothing is pending but what the edit holds.
    endWindow();
}

void openDorvaskLoadWindow(shell::VldxShellWindow& shell, const QString& fileName)
{
    auto* window = new DorvaskLoadWindow(shell);
    shell.addChild(window->setup(fileName));
    window->show();
}

}  // namespace vldx::windows::weather
