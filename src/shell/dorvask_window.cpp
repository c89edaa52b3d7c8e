/*
 * Builds a child window with a prompt, one edit for the dispersion program's parameters and two
 * buttons, and wires the buttons to okButton and cancelButton. Calculate first checks that the
 * edits can be stored. It then hands the text, the program directory and the database directory to
 * launchDispersionProgram. It shows any failure message and ends the window.
 */
#include "shell/dorvask_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/field_validator.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "shell/commands/dispersion_launch.h"
#include "tables/directories.h"

namespace vldx::shell {

DorvaskWindow::DorvaskWindow(QWidget* parent) : ui::ChildWindow(parent)
{
    using Texts = DispersionWindowTexts;
    setObjectName(QStringLiteral("DORVASKWINDOW"));
    auto* content = new QWidget;
    ui::FormBuilder form(content);
    form.setFormSize(162, 60);
    odcFixedText1 =
        form.fixedText(QStringLiteral("FIXEDTEXT1"), ui::fromUtf8(Texts::prompt), {7, 6, 146, 13}, Qt::AlignHCenter);
    // The edit starts out holding Texts::parameterLimit copies of '!'; setup replaces that with an
    // empty string before the user types.
    odcCParams = form.singleLineEdit(QStringLiteral("CPARAMS"), {6, 18, 147, 12},
                                     QString(Texts::parameterLimit, QLatin1Char('!')));
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), ui::fromUtf8(Texts::calculate), {20, 36, 53, 13});
    occCancelButton = form.pushButton(QStringLiteral("CANCELBUTTON"), ui::fromUtf8(Texts::cancel), {86, 36, 54, 13});
    ui::FormBuilder::leavesWindow(occCancelButton);
    ui::FormBuilder::pairLabel(odcFixedText1, odcCParams);
    setForm(content);
    setWindowTitle(ui::fromUtf8(Texts::caption));
    connect(occOkButton, &QPushButton::clicked, this, &DorvaskWindow::okButton);
    connect(occCancelButton, &QPushButton::clicked, this, &DorvaskWindow::cancelButton);
}

DorvaskWindow* DorvaskWindow::setup()
{
    // Empty rather than forty blanks: a full edit would refuse what the user types.
    setCParams(QString());
    return this;
}

QString DorvaskWindow::cParams() const { return odcCParams->text(); }
void DorvaskWindow::setCParams(const QString& value) { odcCParams->setText(value); }

void DorvaskWindow::okButton()
{
    // Parameters cut to the limit would run the program on other ones.
    if (!ui::editsStorable(this, widget())) return;
    const auto failure = launchDispersionProgram(cParams().toStdString(), vldx::directories::programDirectory(),
                                                 vldx::directories::databaseDirectory());
    if (failure) ui::showMessage(this, *failure);
    // Reached after a failed launch too, so once the edits pass the check the window always
    // closes.
    endWindow();
}

}  // namespace vldx::shell
