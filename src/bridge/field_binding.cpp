/*
 * Turns a table field into an edit's shape, and checks an edit's stored text against its field
 * specification; numeric text is converted by numbers::val first.
 */
#include "bridge/field_binding.h"

#include "platform/runtime/numbers.h"

namespace vldx::bridge {

ui::FieldShape shapeOf(const xbase::FieldInfo& field)
{
    return {field.type == xbase::FieldType::Numeric, field.length, field.decimals};
}

std::optional<std::string> FieldBinding::check(std::string_view stored) const
{
    if (!spec_) return std::nullopt;
    if (spec_->type == xbase::FieldType::Numeric) return tables::check(*spec_, numbers::val(stored));
    return tables::check(*spec_, stored);
}

}  // namespace vldx::bridge
