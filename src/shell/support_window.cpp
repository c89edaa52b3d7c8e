/*
 * Builds the modal support dialog: five labels and an OK button placed by FormBuilder on a 142 by
 * 109 form in dialog units. The OK button's click goes to okButton(), which accepts and closes the
 * dialog.
 */
#include "shell/support_window.h"

#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/window_style.h"
#include "shell/maker_texts.h"

namespace vldx::shell {

SupportWindow::SupportWindow(QWidget* owner) : QDialog(owner)
{
    using namespace vldx::ui;
    setObjectName(QStringLiteral("SUPPORTWINDOW"));
    setModal(true);
    // Each rectangle reads as x, y, width, height, e.g. the OK button at x 44, width 55 has its
    // middle at 71.5, the middle of the 142-wide form.
    FormBuilder form(this);
    form.setFormSize(142, 109);
    const auto centred = Qt::AlignHCenter;
    odcFixedText1 = form.fixedText(QStringLiteral("FIXEDTEXT1"), QStringLiteral("In case you need support."),
                                   {12, 11, 120, 14}, centred);
    odcFixedText5 = form.fixedText(QStringLiteral("FIXEDTEXT5"), QStringLiteral("or want to report an error"),
                                   {12, 25, 120, 13}, centred);
    odcFixedText2 = form.fixedText(QStringLiteral("FIXEDTEXT2"), QStringLiteral("Please refer to:"), {16, 44, 112, 12});
    odcFixedText3 = form.fixedText(QStringLiteral("FIXEDTEXT3"), QString::fromLatin1(makertexts::kSupportAddress),
                                   {12, 59, 120, 11}, centred);
    odcFixedText4 = form.fixedText(QStringLiteral("FIXEDTEXT4"), QStringLiteral("For support and upgrades."),
                                   {12, 73, 120, 15}, centred);
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), QStringLiteral("OK"), {44, 92, 55, 12}, false);
    // Only the first and third labels get their own font; the third, which shows
    // makertexts::kSupportAddress, also takes a larger size, two style flags and a predefined
    // colour.
    odcFixedText1->setFont(style::font(QStringLiteral("Microsoft Sans Serif"), 10));
    odcFixedText3->setFont(style::font(QStringLiteral("Microsoft Sans Serif"), 12, true, true));
    style::setTextColour(odcFixedText3, style::predefinedColour(4));
    setWindowTitle(QStringLiteral("Support"));
    // With an owner, the dialog opens 5 by 20 dialog units right of and below the owner's top-left
    // corner, converted to pixels before mapping to screen coordinates; without one it stays where
    // Qt places it.
    if (owner) move(owner->mapToGlobal(dialogunits::toPixels(QPoint(5, 20))));
    connect(occOkButton, &QPushButton::clicked, this, &SupportWindow::okButton);
}

}  // namespace vldx::shell
