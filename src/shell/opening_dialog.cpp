/*
 * Lays out the modal start-up dialog at a fixed position given in dialog units. It holds the
 * package name and subtitle in large coloured Arial, an OK button and the maker line. OK accepts
 * the dialog, and the overridden reject leaves no other way to close it.
 */
#include "shell/opening_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/window_style.h"
#include "shell/maker_texts.h"

namespace vldx::shell {

// CustomizeWindowHint without any title hints leaves the frame with no title bar and no buttons.
OpeningDialog::OpeningDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint)
{
    using namespace vldx::ui;
    setObjectName(QStringLiteral("OPENINGDIALOG"));
    setModal(true);
    FormBuilder form(this);
    form.setFormSize(212, 122);
    move(dialogunits::toPixels(QPoint(52, 80)));
    odcFixedText1 = form.fixedText(QStringLiteral("FIXEDTEXT1"), QStringLiteral("VORLANDEX 2"), {53, 18, 120, 17});
    odcFixedText2 = form.fixedText(QStringLiteral("FIXEDTEXT2"),
                                   QStringLiteral("Transportation Risk Assessment Package"), {6, 43, 200, 17});
    // The last argument makes OK the default button, so Enter also accepts.
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), QStringLiteral("OK"), {78, 72, 53, 12}, true);
    odcFixedText3 =
        form.fixedText(QStringLiteral("FIXEDTEXT3"), QString::fromLatin1(makertexts::kMaker), {44, 103, 128, 13});
    odcFixedText1->setFont(style::font(QStringLiteral("Arial"), 18));
    odcFixedText2->setFont(style::font(QStringLiteral("Arial"), 12));
    style::setTextColour(odcFixedText1, style::predefinedColour(4));
    style::setTextColour(odcFixedText2, style::predefinedColour(4));
    setWindowTitle(QString());
    // The window title is empty, so the accessible name gives screen readers the package name.
    setAccessibleName(QStringLiteral("VORLANDEX 2"));
    connect(occOkButton, &QPushButton::clicked, this, &OpeningDialog::okButton);
    // Set last, after every widget exists, so the keyboard goes to OK from the start.
    occOkButton->setFocus();
}

}  // namespace vldx::shell
