/*
 * Turns an edit's text into what a table field stores: a text field keeps it unchanged, while a
 * numeric one loses the white space around it and is reformatted to the field's width and
 * decimals.
 */
#include "platform/ui/field_rules.h"

#include "platform/runtime/numbers.h"

namespace vldx::ui {

bool isNumberSpace(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case '\xA0':
        return true;
    default:
        return false;
    }
}

std::string_view trimNumber(std::string_view edited)
{
    while (!edited.empty() && isNumberSpace(edited.front())) edited.remove_prefix(1);
    while (!edited.empty() && isNumberSpace(edited.back())) edited.remove_suffix(1);
    return edited;
}

std::string storedText(const FieldShape& shape, std::string_view edited)
{
    if (!shape.numeric) return std::string(edited);
    std::string typed(trimNumber(edited));
    // Blank input, or a width of 0, returns the trimmed text without formatting.
    if (typed.empty() || shape.width <= 0) return typed;
    return numbers::str(numbers::val(typed), shape.width, shape.decimals);
}

}  // namespace vldx::ui
