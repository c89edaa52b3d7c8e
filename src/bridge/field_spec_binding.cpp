#include "bridge/field_spec_binding.h"

#include <algorithm>

#include "bridge/field_binding.h"
#include "platform/runtime/text.h"
#include "platform/ui/table_text.h"
#include "tables/registry.h"

namespace vldx::bridge {

QString pictureOf(const tables::FieldSpec& spec) { return ui::fromTable(spec.picture); }

ui::FieldShape shapeOf(const std::string& tableClass, const std::string& field)
{
    const tables::TableDescription* table = tables::findTable(tableClass);
    const tables::FieldDescription* f = table ? table->findField(field) : nullptr;
    return f ? shapeOf(f->fieldInfo()) : ui::FieldShape{};
}

ui::BrowseColumn columnOf(const tables::FieldSpec& spec, const std::string& field, const QString& caption,
                          int widthChars)
{
    return {field, caption, widthChars, ui::fromTable(spec.description)};
}

namespace {
// The field names a key expression uses, in capitals ("STR(NSEV,2,0)+NPOP"
// uses NSEV and NPOP; the function names come along, and match no field).
std::vector<std::string> keyWords(const std::string& key)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : key + ' ') {
        if (text::isAsciiAlnum(c) || c == '_') {
            word += text::upper1252(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}
}  // namespace

void markKeyColumns(std::vector<ui::BrowseColumn>& columns, const tables::TableDescription& table)
{
    std::vector<std::string> used;
    for (const tables::IndexEntry& index : table.indexes)
        for (std::string& w : keyWords(index.reindexKey.empty() ? index.keyText : index.reindexKey))
            used.push_back(std::move(w));
    const auto isUsed = [&used](const std::string& name) {
        return std::find(used.begin(), used.end(), text::upper1252(name)) != used.end();
    };
    for (ui::BrowseColumn& column : columns) {
        const tables::FieldDescription* field = table.findField(column.field);
        if (field && (isUsed(field->symbol) || isUsed(field->dbfName))) column.keyChars = field->length;
    }
}

}  // namespace vldx::bridge
