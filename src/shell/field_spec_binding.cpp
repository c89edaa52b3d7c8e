#include "shell/field_spec_binding.h"

#include "platform/runtime/numbers.h"
#include "platform/ui/table_text.h"

namespace vldx::shell {

QString pictureOf(const tables::FieldSpec& spec) { return ui::fromTable(spec.picture); }

ui::FieldCheck checkOf(const tables::FieldSpec& spec)
{
  const tables::FieldSpec* s = &spec;  // specifications live for the whole run
  return [s](std::string_view edited) -> std::optional<std::string> {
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
