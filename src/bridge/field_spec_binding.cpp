/*
 * Adapts field specifications and table descriptions to the window layer's pictures, edit shapes
 * and browse columns, converting table text with ui::fromTable.
 */
#include "bridge/field_spec_binding.h"

#include <algorithm>

#include "bridge/field_binding.h"
#include "platform/ui/table_text.h"
#include "tables/registry.h"

namespace vldx::bridge {

QString pictureOf(const tables::FieldSpec& spec) { return ui::fromTable(spec.picture); }

ui::FieldShape shapeOf(const std::string& tableClass, const std::string& field)
{
    const tables::TableDescription* table = tables::findTable(tableClass);
    const tables::FieldDescription* f = table ? table->findField(field) : nullptr;
    // An unknown table class and an unknown field name both give a default FieldShape, not a
    // failure.
    return f ? shapeOf(f->fieldInfo()) : ui::FieldShape{};
}

ui::BrowseColumn columnOf(const tables::FieldSpec& spec, const std::string& field, const QString& caption,
                          int widthChars)
{
    return {field, caption, widthChars, ui::fromTable(spec.description)};
}

void markKeyColumns(std::vector<ui::BrowseColumn>& columns, const tables::TableDescription& table)
{
    const std::vector<const tables::FieldDescription*> used = table.keyFields();
    for (ui::BrowseColumn& column : columns) {
        const tables::FieldDescription* field = table.findField(column.field);
        // Only columns whose field is found in the table and is among its key fields get keyChars;
        // every other column keeps the value it had.
        if (field && std::find(used.begin(), used.end(), field) != used.end()) column.keyChars = field->length;
    }
}

}  // namespace vldx::bridge
