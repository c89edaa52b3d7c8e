#include "xbase/field_value.h"

#include "platform/runtime/numbers.h"

namespace vldx::xbase {

std::optional<std::string> formatNumber(double value, int length, int decimals)
{
    if (length <= 0) return std::nullopt;
    std::string text = numbers::str(value, length, decimals);
    // str() marks a number that does not fit with '*'; a table refuses it instead.
    if (text.find('*') != std::string::npos) return std::nullopt;
    return text;
}

double parseNumber(std::string_view text) { return numbers::val(text); }

bool parseLogical(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

}  // namespace vldx::xbase
