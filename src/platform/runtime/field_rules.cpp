/*
 * Turns a field's edited text into its stored text: other fields keep it as typed, numeric ones
 * are trimmed and reformatted to width and decimals.
 */
#include "platform/runtime/field_rules.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace vldx {

std::string storedText(const FieldShape& shape, std::string_view edited)
{
    if (!shape.numeric) return std::string(edited);
    std::string typed = text::trim(edited);
    // Blank input or a field without a width stays trimmed rather than becoming a formatted 0.
    if (typed.empty() || shape.width <= 0) return typed;
    return numbers::str(numbers::val(typed), shape.width, shape.decimals);
}

}  // namespace vldx
