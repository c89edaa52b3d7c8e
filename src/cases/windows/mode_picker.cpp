/*
 * Builds the window for adding a transport mode with a distance to aggregate cases. Its combo is
 * filled from the MODE table; the distance edit is limited to the MAINNORM field. Add checks the
 * edits, reads the chosen mode and the distance text, and passes them through deliverPick to
 * store::pickMode for every case window taking picks. When any window takes them, MODEIN is
 * broadcast and those windows append the mode to their lists.
 */
#include "cases/windows/mode_picker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "bridge/database_error_box.h"
#include "bridge/field_spec_binding.h"
#include "cases/store/case_lists.h"
#include "cases/windows/case_form.h"
#include "cases/windows/case_form_window.h"
#include "platform/ui/field_validator.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/table_text.h"
#include "platform/ui/user_dialogs.h"
#include "platform/ui/value_combo_box.h"
#include "shell/vldx_shell_window.h"
#include "tables/registry.h"

namespace vldx::cases {

ModePicker::ModePicker(shell::VldxShellWindow& shell) : shell_(shell)
{
    setObjectName(QStringLiteral("MODEINWINDOW"));
    setWindowTitle(QStringLiteral("Add  Transportation Mode"));
    setAccessibleName(windowTitle());

    auto* form = new QWidget;
    ui::FormBuilder b(form);
    b.setFormSize(195, 76);
    // The modes in the table's record order, as the table lists them.
    ui::ValueComboBox* modes = b.comboBox(QStringLiteral("NMCOMBOBOX"), {33, 6, 140, 67}, true, false);
    (void)bridge::databaseOk(this, fillFromTable(modes, "MODE", "NM"));
    // The distance goes into the list, the deck and MAINNORM alike: no more
    // than the field holds, so that a reloaded case is the one generated.
    const tables::FieldSpec* distance = tables::findFieldSpec("MAINNORM_DISTKM");
    // If the field spec is missing, the picture passed is empty and only the field's shape limits
    // the edit.
    QLineEdit* distanceEdit =
        b.singleLineEdit(QStringLiteral("CDISTKM"), {86, 30, 54, 13}, {}, QStringLiteral("Distance in km"));
    ui::limitToField(distanceEdit, bridge::shapeOf("MAINNORM", "DISTKM"),
                     distance ? bridge::pictureOf(*distance) : QString(), QStringLiteral("DISTKM"));
    ui::FormBuilder::pairLabel(b.fixedText(QStringLiteral("SC_MATORG"), QStringLiteral("NM:"), {13, 6, 20, 12}), modes);
    QPushButton* add = b.pushButton(QStringLiteral("OKBUTTON"), QStringLiteral("Add "), {40, 55, 53, 13}, false,
                                    QStringLiteral("Add Mode and Distance "));
    QPushButton* close = b.pushButton(QStringLiteral("CLOSEBUTTON"), QStringLiteral("Close"), {100, 55, 53, 13}, false,
                                      QStringLiteral("Close"));
    ui::FormBuilder::leavesWindow(close);
    ui::FormBuilder::pairLabel(b.fixedText(QStringLiteral("FIXEDTEXT1"), QStringLiteral("Distance:"), {40, 30, 39, 13}),
                               distanceEdit);
    connect(add, &QPushButton::clicked, this, [this] { okButton(); });
    connect(close, &QPushButton::clicked, this, [this] { closeButton(); });
    setForm(form);
}

void ModePicker::setup()
{
    // The edit starts as four blanks rather than empty.
    widget()->findChild<QLineEdit*>(QStringLiteral("CDISTKM"))->setText(QStringLiteral("    "));
}

std::optional<std::string> ModePicker::chosenMode() const
{
    const auto* combo = widget()->findChild<ui::ValueComboBox*>(QStringLiteral("NMCOMBOBOX"));
    const QString typed = combo->currentText();
    // A selected item counts only when its text matches the typed text. Otherwise an exact text
    // search is used, and empty typed text chooses nothing.
    int index = combo->currentIndex();
    // An empty field chooses nothing, though a mode without a description
    // shows as an empty item: only picking that item from the list adds it.
    if (index < 0 || combo->itemText(index) != typed)
        index = typed.isEmpty() ? -1 : combo->findText(typed, Qt::MatchExactly);
    if (index < 0) return std::nullopt;
    // The item's data is the stored NM, which is returned, not the text shown.
    return ui::toTable(combo->itemData(index).toString());
}

void ModePicker::okButton()
{
    if (!ui::editsStorable(this, widget())) return;
    // The distance text is passed untrimmed; the lambda captures by reference because deliverPick
    // calls it before returning.
    const QString typed = widget()->findChild<QLineEdit*>(QStringLiteral("CDISTKM"))->text();
    const std::string distance = ui::toTable(typed);
    const std::optional<std::string> mode = chosenMode();
    deliverPick(this, shell_, QStringLiteral("MODEIN"),
                [&](std::span<CaseState* const> lists) { return store::pickMode(lists, mode, distance); });
}

}  // namespace vldx::cases
