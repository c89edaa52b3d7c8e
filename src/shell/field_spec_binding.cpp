/*
 * Adapts table field specifications to what the UI layer takes: a picture text, a numeric shape, a
 * validating callback and a browse column.
 */
#include "shell/field_spec_binding.h"

#include "platform/runtime/numbers.h"
#include "platform/ui/table_text.h"
#include "tables/registry.h"

namespace vldx::shell {

QString pictureOf(const tables::FieldSpec& spec) { return ui::fromTable(spec.picture); }

ui::FieldShape shapeOf(const std::string& tableClass, const std::string& field)
{
  const tables::TableDescription* table = tables::findTable(tableClass);
  const tables::FieldDescription* f = table ? table->findField(field) : nullptr;
  // An unknown table class or field gives a default-constructed shape.
  if (!f) return {};
  return {f->type == xbase::FieldType::Numeric, f->length, f->decimals};
}

ui::FieldCheck checkOf(const tables::FieldSpec& spec)
{
  const tables::FieldSpec* s = &spec;  // specifications live for the whole run
  return [s](std::string_view edited) -> std::optional<std::string> {
    // A numeric field is checked against the number val parses from the edited text; any other
    // field is checked against the raw text.
    if (s->type == xbase::FieldType::Numeric) return tables::check(*s, vldx::numbers::val(edited));
    return tables::check(*s, edited);
  };
}

ui::BrowseColumn columnOf(const tables::FieldSpec& spec, const std::string& field, const QString& caption,
                          int widthChars)
{
  return {field, caption, widthChars, ui::fromTable(spec.description)};
}

}  // namespace vldx::shell
