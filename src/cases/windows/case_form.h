#pragma once
// The form that both case windows show: 64 controls in the window's own form
// order (which is also the Tab order), and the fills of its combo boxes.
// The twins differ only in the places of some controls and in the order of
// the first three ids.

#include <QString>
#include <string>
#include <vector>

#include "cases/case_state.h"
#include "platform/runtime/status.h"

class QWidget;

namespace vldx::ui {
class RadioButtonGroup;
class ValueComboBox;
}  // namespace vldx::ui

namespace vldx::cases {

struct CaseFormGroups {
    ui::RadioButtonGroup* mode = nullptr;      // MODERADIOBUTTONGROUP
    ui::RadioButtonGroup* analysis = nullptr;  // ANALYSISRADIOBUTTONGROUP
    ui::RadioButtonGroup* pasquill = nullptr;  // PASQUILLRADIOBUTTONGROUP
};

// The values of the radio buttons, as their groups carry them.
inline const QString kLinkValue = QStringLiteral("LinkRadioButton");
inline const QString kAggregateValue = QStringLiteral("AggregateRadioButton");
QString analysisValue(int iana);   // "IANA1RadioButton" .. for 1 .. 3
QString pasquillValue(int ipsqb);  // "IPSQB0RadioButton" .. for 0 .. 2

// The percentages of the Pasquill categories A to F.
inline const char* const kPercentEdits[] = {"NPASQPRCA", "NPASQPRCB", "NPASQPRCC",
                                            "NPASQPRCD", "NPASQPRCE", "NPASQPRCF"};

// Lays the controls out on `form`, each named as its window template names
// it; the combo boxes stay empty.
CaseFormGroups buildCaseForm(QWidget* form, CaseWindow kind);

// One item per record of `className` in its order: DESCRIP shown, `keyField`
// carried. A table that does not open, or whose index its open refused, gives
// no items, and the status names it; a read that fails keeps the items before it.
[[nodiscard]] Status fillFromTable(ui::ValueComboBox* combo, const char* className, const char* keyField);
// One item per name, shown and carried as stored.
void fillFromNames(ui::ValueComboBox* combo, const std::vector<std::string>& names);

}  // namespace vldx::cases
