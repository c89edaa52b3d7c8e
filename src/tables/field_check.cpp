#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/text.h"
#include "tables/field_spec.h"

namespace vldx::tables {

namespace {

// Whole bounds print without a decimal point: "between 1 and 65".
std::string boundText(double v)
{
    char buf[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string rangeText(const FieldSpec& spec)
{
    if (!spec.rangeMessage.empty()) return spec.rangeMessage;
    if (spec.rangeMin && spec.rangeMax)
        return spec.symbol + " must be between " + boundText(*spec.rangeMin) + " and " +
               boundText(*spec.rangeMax);
    if (spec.rangeMin) return spec.symbol + " must be at least " + boundText(*spec.rangeMin);
    return spec.symbol + " must be at most " + boundText(*spec.rangeMax);
}

std::optional<double> parseNumber(const std::string& text)
{
    if (text.empty()) return 0.0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return v;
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

    if (spec.minLength >= 0 && static_cast<int>(text::trimRight(value).size()) < spec.minLength)
        return message(spec.minLengthMessage, spec.symbol + " must have at least " +
                                                  std::to_string(spec.minLength) + " characters");

    if (spec.hasRange()) {
        std::optional<double> v = number;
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
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", spec.decimals, edited);
    return check(spec, std::string_view(buf));
}

std::string applyPicture(const FieldSpec& spec, std::string_view typed)
{
    if (spec.picture.rfind("@!", 0) == 0) return text::upper1252(typed);
    std::string out(typed);
    for (size_t i = 0; i < out.size() && i < spec.picture.size(); ++i)
        if (spec.picture[i] == '!') out[i] = text::upper1252(out[i]);
    return out;
}

}  // namespace vldx::tables
