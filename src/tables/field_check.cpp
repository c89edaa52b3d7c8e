/*
 * Runs a field specification's checks on an edited value. The text is first put into the form the
 * field stores, then tested for being entered, minimum length, range and the validation predicate,
 * and the first failure's message is returned. The double overload formats the number and takes
 * the same path.
 */
#include <string>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "tables/field_spec.h"

namespace vldx::tables {

namespace {

// Bounds print as short as they read: "between 1 and 65".
std::string boundText(double v) { return numbers::shortest(v); }

std::string rangeText(const FieldSpec& spec)
{
    if (!spec.rangeMessage.empty()) return spec.rangeMessage;
    if (spec.rangeMin && spec.rangeMax)
        return spec.symbol + " must be between " + boundText(*spec.rangeMin) + " and " + boundText(*spec.rangeMax);
    if (spec.rangeMin) return spec.symbol + " must be at least " + boundText(*spec.rangeMin);
    return spec.symbol + " must be at most " + boundText(*spec.rangeMax);
}

std::optional<double> parseNumber(const std::string& text)
{
    // Empty numeric text parses as 0, so a blank numeric edit counts as not entered, just like a
    // stored zero.
    if (text.empty()) return 0.0;
    return numbers::exact(text);
}

std::optional<std::string> message(const std::string& own, const std::string& fallback)
{
    return own.empty() ? fallback : own;
}

}  // namespace

std::optional<std::string> check(const FieldSpec& spec, std::string_view edited)
{
    const bool numeric = spec.type == xbase::FieldType::Numeric;
    const bool logical = spec.type == xbase::FieldType::Logical;
    // Numeric and logical text is trimmed, while character text is padded to the field length. For
    // example, "AB" for a length-5 field becomes "AB   "; a longer value is left as it is.
    std::string value = numeric || logical ? text::trim(edited) : std::string(edited);
    if (!numeric && !logical && static_cast<int>(value.size()) < spec.length)
        value = text::padRight(value, spec.length);

    std::optional<double> number;
    if (numeric) number = parseNumber(value);

    bool entered = true;
    if (numeric)
        entered = !(number && *number == 0.0);
    else if (logical)
        entered = !value.empty() && std::string("TtYy").find(value[0]) != std::string::npos;
    else
        entered = !text::trim(value).empty();

    if (!entered) {
        if (spec.required) return message(spec.requiredMessage, spec.symbol + " must be entered");
        return std::nullopt;
    }
    if (numeric && !number) return spec.symbol + " must be a number";

    // Trailing blanks are not counted, so padding never satisfies the minimum length.
    if (spec.minLength >= 0 && static_cast<int>(text::trimRight(value).size()) < spec.minLength)
        return message(spec.minLengthMessage,
                       spec.symbol + " must have at least " + std::to_string(spec.minLength) + " characters");

    if (spec.hasRange()) {
        std::optional<double> v = number;
        // A character field with a range is parsed from its trimmed text, and text that does not
        // parse fails the range. With IDISP, minimum 1, maximum 65 and input "70", the result is
        // "IDISP must be between 1 and 65".
        if (!numeric) v = parseNumber(text::trim(value));
        if (!v || (spec.rangeMin && *v < *spec.rangeMin) || (spec.rangeMax && *v > *spec.rangeMax))
            return rangeText(spec);
    }

    if (spec.validation && !spec.validation(value))
        return message(spec.validationMessage, spec.symbol + " is not valid");
    return std::nullopt;
}

std::optional<std::string> check(const FieldSpec& spec, double edited)
{
    // Wide enough for any double, so that only the range decides.
    const std::string text = text::trim(numbers::str(edited, 330, spec.decimals));
    return check(spec, std::string_view(text));
}

}  // namespace vldx::tables
