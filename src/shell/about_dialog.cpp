/*
 * Builds the package's modal About box on a form: credit texts, an icon, memory and resource
 * figures, and an OK button. The FormBuilder creates each control from an object name and a
 * rectangle within the 276 by 173 form. The two figures are filled in at the end of the
 * constructor, and their captions are then paired with their value texts.
 */
#include "shell/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialog_units.h"
#include "platform/ui/form_builder.h"
#include "shell/maker_texts.h"
#include "shell/memory_gauges.h"
#include "shell/vldx_icon.h"

namespace vldx::shell {

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner)
{
    using namespace vldx::ui;
    setObjectName(QStringLiteral("_ABOUTDIALOG"));
    setModal(true);
    FormBuilder form(this);
    // The rectangles below are {x, y, width, height} within this size; e.g. the first text runs
    // from 13 to 266 across the 276-wide form.
    form.setFormSize(276, 173);
    const auto centred = Qt::AlignHCenter;
    odcTheFixedText1 = form.fixedText(QStringLiteral("THEFIXEDTEXT1"),
                                      QStringLiteral("The complete Vorlandex2 package"), {13, 6, 253, 12}, centred);
    odcTheFixedIcon1 = form.fixedIcon(QStringLiteral("THEFIXEDICON1"), vldxIcon(), {13, 18, 27, 25});
    odcTheFixedIcon1->setAccessibleName(QStringLiteral("VLDXICON"));
    odcTheFixedText2 =
        form.fixedText(QStringLiteral("THEFIXEDTEXT2"), QStringLiteral("Version 2.8.002"), {100, 28, 76, 12}, centred);
    odcFixedText7 = form.fixedText(QStringLiteral("FIXEDTEXT7"), QString::fromLatin1(makertexts::kEngineCredit),
                                   {13, 49, 253, 12}, centred);
    odcFixedText8 = form.fixedText(QStringLiteral("FIXEDTEXT8"), QString::fromLatin1(makertexts::kDispersionCredit),
                                   {42, 68, 198, 13}, centred);
    odcTheFixedText3 = form.fixedText(QStringLiteral("THEFIXEDTEXT3"), QString::fromLatin1(makertexts::kMaker),
                                      {40, 98, 200, 12}, centred);
    odcTheFixedText5 = form.fixedText(QStringLiteral("THEFIXEDTEXT5"), QStringLiteral("Memory:"), {90, 120, 53, 12});
    // Empty here; the text is set near the end of the constructor.
    odcFreeMemoryText = form.fixedText(QStringLiteral("FREEMEMORYTEXT"), QString(), {155, 120, 93, 12});
    odcTheFixedText4 = form.fixedText(QStringLiteral("THEFIXEDTEXT4"), QStringLiteral("Resources:"), {90, 131, 54, 13});
    odcFreeResourcesText = form.fixedText(QStringLiteral("FREERESOURCESTEXT"), QString(), {155, 131, 87, 13});
    occOkButton = form.pushButton(QStringLiteral("OKBUTTON"), QStringLiteral("O&K"), {113, 155, 53, 13}, true);
    setWindowTitle(QStringLiteral("About the Vorlandex2 package"));
    // Placed 103 by 31 dialog units from the owner's top-left corner, converted to pixels and then
    // to screen coordinates; without an owner the window system places the box.
    if (owner) move(owner->mapToGlobal(dialogunits::toPixels(QPoint(103, 31))));
    connect(occOkButton, &QPushButton::clicked, this, &AboutDialog::okButton);

    // Both figures are read once, as the box is built.
    odcFreeResourcesText->setText(freeResources());
    odcFreeMemoryText->setText(freeMemory());
    FormBuilder::pairLabel(odcTheFixedText5, odcFreeMemoryText);
    FormBuilder::pairLabel(odcTheFixedText4, odcFreeResourcesText);
}

}  // namespace vldx::shell
