#include "windows/family/record_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <utility>
#include <vector>

#include "platform/runtime/text.h"
#include "platform/ui/data_form.h"
#include "platform/ui/form_builder.h"
#include "tables/field_spec.h"
#include "windows/family/family_support.h"

namespace vldx::windows {

QLineEdit* BuiltRecordForm::edit(const std::string& name) const
{
    for (const RecordFormEdit& e : edits)
        if (text::sameLetters(e.control->name, name)) return e.edit;
    return nullptr;
}

BuiltRecordForm buildRecordForm(const DataWindowDescription& d, const RecordForm& layout, ui::DataForm& form)
{
    BuiltRecordForm built;
    built.widget = new QWidget;
    ui::FormBuilder builder(built.widget);
    builder.setFormSize(layout.widthUnits, layout.heightUnits);
    // A label names the field of the edit it labels; an edit may have more
    // than one (a column heading and its number).
    std::multimap<std::string, QLabel*> labelsByField;
    std::vector<std::pair<QLineEdit*, const FormControl*>> edits;
    for (const FormControl& c : layout.controls) {
        const QString name = QString::fromStdString(c.name);
        switch (c.kind) {
        case ControlKind::Label: {
            QLabel* label = builder.fixedText(name, c.text, c.units);
            if (!c.field.empty()) labelsByField.emplace(text::upper1252(c.field), label);
            break;
        }
        case ControlKind::GroupBox:
            builder.groupBox(name, c.text, c.units);
            break;
        case ControlKind::OkButton:
            built.okButton = builder.pushButton(name, c.text, c.units, true, c.buttonDescription);
            break;
        case ControlKind::CancelButton:
            built.cancelButton = builder.pushButton(name, c.text, c.units, false, c.buttonDescription);
            ui::FormBuilder::leavesWindow(built.cancelButton);
            break;
        case ControlKind::Edit: {
            const tables::FieldSpec* spec = specOf(d, c);
            QLineEdit* edit = builder.singleLineEdit(name, c.units, {}, c.description);
            edits.emplace_back(edit, &c);
            if (!c.description.isEmpty()) edit->setToolTip(c.description);
            form.bind(edit, c.field, spec ? spec->className : std::string());
            built.edits.push_back({edit, &c, spec});
            break;
        }
        }
    }
    // A label may follow its edit in the template: paired once all are there.
    // The edit's own caption, where it has one, says more than its label.
    for (const auto& [edit, c] : edits) {
        const auto [first, last] = labelsByField.equal_range(text::upper1252(c->field));
        for (auto label = first; label != last; ++label) ui::FormBuilder::pairLabel(label->second, edit);
        if (!c->caption.isEmpty()) edit->setAccessibleName(ui::spokenCaption(c->caption));
    }
    return built;
}

}  // namespace vldx::windows
