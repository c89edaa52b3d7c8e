/*
 * Builds the control descriptions of record windows from per-field entries, and the browse columns
 * that show the same fields. labelsThenEdits numbers ids in one run: labels, then edits, then OK,
 * then Cancel, so a template's ids follow from firstId and the field count. numberedFields makes
 * the entries for tables whose fields are a prefix plus 1, 2, …. columnsOf keeps only the edit
 * controls, so columns follow the edits' order and their fallbacks for description and help
 * context.
 */
#include "windows/family/field_controls.h"

#include "platform/ui/table_text.h"
#include "tables/registry.h"

namespace vldx::windows {

FormControl textLabel(int id, const std::string& name, const QString& text, QRect units, const std::string& field)
{
    FormControl c;
    c.kind = ControlKind::Label;
    c.id = id;
    c.name = name;
    c.text = text;
    c.units = units;
    c.field = field;
    return c;
}

FormControl fieldLabel(const FieldControl& field, int id)
{
    // The label's name is "SC_" plus the field, and it carries the field so that it names the edit
    // it labels.
    return textLabel(id, "SC_" + field.field, field.caption, field.labelUnits, field.field);
}

FormControl fieldEdit(const FieldControl& field, int id, bool newWindow)
{
    const tables::FieldSpec* spec = tables::findFieldSpec(field.fieldSpec);
    FormControl c;
    c.kind = ControlKind::Edit;
    c.id = id;
    c.name = field.field;
    // Only the new window's edits get a prefix. An unknown specification class gives "C", since
    // only a spec of numeric type gives "N".
    if (newWindow) c.name.insert(0, spec && spec->type == xbase::FieldType::Numeric ? "N" : "C");
    c.field = field.field;
    c.fieldSpec = field.fieldSpec;
    c.units = field.editUnits;
    c.caption = field.caption;
    c.description = field.description;
    // An empty description falls back to the specification's, and an empty help context falls back
    // to the specification class.
    if (c.description.isEmpty() && spec) c.description = ui::fromTable(spec->description);
    c.helpContext = field.helpContext.empty() ? field.fieldSpec : field.helpContext;
    return c;
}

namespace {
FormControl buttonOf(ControlKind kind, int id, const char* name, const QString& text, QRect units)
{
    FormControl c;
    c.kind = kind;
    c.id = id;
    c.name = name;
    c.text = text;
    c.units = units;
    // Only Cancel gets a button description, which is its own text.
    if (kind == ControlKind::CancelButton) c.buttonDescription = text;
    return c;
}
}  // namespace

FormControl okButtonControl(int id, QRect units)
{
    return buttonOf(ControlKind::OkButton, id, "OKBUTTON", QStringLiteral("OK"), units);
}

FormControl cancelButtonControl(int id, QRect units)
{
    return buttonOf(ControlKind::CancelButton, id, "CANCELBUTTON", QStringLiteral("Cancel"), units);
}

std::vector<FormControl> labelsThenEdits(const std::vector<FieldControl>& fields, bool newWindow, int firstId,
                                         QRect okUnits, QRect cancelUnits)
{
    std::vector<FormControl> controls;
    // With 3 fields and firstId 100, the labels get 100–102, the edits 103–105, OK 106 and Cancel
    // 107.
    int id = firstId;
    for (const FieldControl& f : fields) controls.push_back(fieldLabel(f, id++));
    for (const FieldControl& f : fields) controls.push_back(fieldEdit(f, id++, newWindow));
    controls.push_back(okButtonControl(id++, okUnits));
    controls.push_back(cancelButtonControl(id, cancelUnits));
    return controls;
}

std::vector<FieldControl> numberedFields(const std::string& prefix, const std::vector<LabelEditPlace>& places,
                                         const std::function<QString(int n)>& caption)
{
    std::vector<FieldControl> fields;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // n counts from 1. For prefix "SEVFRC", place 0 gives field "SEVFRC1" with specification
        // class "SEVFRC_SEVFRC1". Description and help context stay empty, so fieldEdit's
        // fallbacks apply.
        const int n = static_cast<int>(i) + 1;
        const std::string field = prefix + std::to_string(n);
        fields.push_back({field, caption(n), places[i].label, places[i].edit, prefix + "_" + field, {}, {}});
    }
    return fields;
}

QString specCaption(const std::string& fieldSpec)
{
    const tables::FieldSpec* spec = tables::findFieldSpec(fieldSpec);
    // The colon is added only for a known class; an unknown one gives an empty string with no
    // colon.
    return spec ? ui::fromTable(spec->caption) + QLatin1Char(':') : QString();
}

QString categoryCaption(const char* prefix, int category)
{
    return QString::fromLatin1(prefix) + QString::number(category) + QLatin1Char(':');
}

ui::BrowseColumn columnOf(const FormControl& edit, int widthChars)
{
    return {edit.field, edit.caption, widthChars, edit.description};
}

ui::BrowseColumn columnOf(const FieldControl& field, int widthChars)
{
    // Builds the edit exactly as the edit window would (id 0, not new), so the column gets the
    // same caption and description fallback.
    return columnOf(fieldEdit(field, 0, false), widthChars);
}

std::vector<ui::BrowseColumn> columnsOf(const std::vector<FormControl>& controls, const std::vector<int>& widths)
{
    std::vector<ui::BrowseColumn> columns;
    for (const FormControl& c : controls) {
        if (c.kind != ControlKind::Edit) continue;
        // i counts only the edits already turned into columns, so widths[0] belongs to the first
        // edit even when labels come before it; an edit beyond the widths gets 10.
        const std::size_t i = columns.size();
        columns.push_back(columnOf(c, i < widths.size() ? widths[i] : 10));
    }
    return columns;
}

std::vector<ui::BrowseColumn> columnsOf(const std::vector<FormControl>& controls,
                                        const std::function<int(const std::string& field)>& widthOf)
{
    std::vector<ui::BrowseColumn> columns;
    for (const FormControl& c : controls)
        if (c.kind == ControlKind::Edit) columns.push_back(columnOf(c, widthOf(c.field)));
    return columns;
}

}  // namespace vldx::windows
