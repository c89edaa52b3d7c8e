/*
 * Converts between model-parameter texts and numbers. efix cuts the mantissa to a whole number,
 * then scales it by its exponent one step at a time inside the 32-bit range. unefix chooses plain
 * or exponent form from where the first significant digit lies.
 */
#include "cases/store/number_text.h"

#include <cmath>
#include <limits>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "tables/table_server.h"

namespace vldx::cases::store {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr int kTextWidth = 10;

// Each step of efix starts inside the 32-bit range, so a product by 10 still fits in 64 bits
// before it is clamped back.
std::int64_t clamp32(std::int64_t v) { return v > kMax ? kMax : v < kMin ? kMin : v; }

// Cut toward zero; outside the 32-bit range the nearer end.
std::int64_t whole(double v)
{
    // NaN has no nearer end and reads as 0; the range checks come first, so the cast only sees
    // values inside the range.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(kMax)) return kMax;
    if (v <= static_cast<double>(kMin)) return kMin;
    return static_cast<std::int64_t>(v);
}

std::string twoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

std::int32_t efix(std::string_view text)
{
    const std::string_view t = text.substr(0, kTextWidth);
    if (text::trim(t).empty()) return 0;
    const std::size_t e = t.find('E');
    if (e == std::string_view::npos) return static_cast<std::int32_t>(whole(numbers::val(t)));

    std::int64_t result = whole(numbers::val(t.substr(0, e)));
    // A sign after the E is skipped before the exponent is read: "1.23E+04" gives mantissa 1,
    // exponent 4 and result 10000.
    const char sign = e + 1 < t.size() ? t[e + 1] : '\0';
    const bool signed_ = sign == '+' || sign == '-';
    const double exponent = numbers::val(t.substr(std::min(t.size(), e + (signed_ ? 2 : 1))));
    // More than ten steps take any 32-bit value to 0 or past the range.
    const int steps = exponent > 0 ? static_cast<int>(std::min(exponent, 11.0)) : 0;
    if (sign == '+' || (sign >= '0' && sign <= '9')) {
        for (int i = 0; i < steps; ++i) result = clamp32(result * 10);
    } else if (sign == '-') {
        for (int i = 0; i < steps; ++i) result /= 10;
    }
    return static_cast<std::int32_t>(result);
}

std::string unefix(double number)
{
    if (!(number > 0)) return "0.00";
    if (number >= 1) {
        // Wide enough for every finite number; below 10^15 the text is that of
        // an 18-wide field.
        const std::string s = text::trim(numbers::str(number, 330, 2));
        const std::size_t dot = s.find('.');
        if (dot == std::string::npos || s.size() < 4) return std::string(kTextWidth, '*');
        // For a trimmed text such as 12345.68, dot is 5 and q is 6, giving "1.23E+04" with
        // exponent q-2.
        const std::size_t q = dot + 1;
        if (q <= 4) return s.substr(0, q + 2);
        return s.substr(0, 1) + "." + s.substr(1, 2) + "E+" + twoDigits(static_cast<int>(q - 2));
    }
    std::string s = text::trim(numbers::str(number, 18, 16));
    // The first non-zero digit among the first fifteen decimals (positions 3
    // to 17, counting from 1).
    std::size_t f = 0;
    for (std::size_t i = 2; i < 17 && i < s.size(); ++i)
        if (s[i] != '0') {
            f = i + 1;
            break;
        }
    // For 0.05 the text is 0.0500…, so f is 4 and the result is "5.00E-02". An f of 3 keeps the
    // plain form "0.500", and 0 (nothing found) gives "0.000".
    if (f > 3) {
        // Zero padding keeps the two digits after f inside the text when the digit lies near its
        // end.
        s.resize(std::max(s.size(), f + 2), '0');
        return s.substr(f - 1, 1) + "." + s.substr(f, 2) + "E-" + twoDigits(static_cast<int>(f - 2));
    }
    return text::trimRight(s.substr(0, 5));
}

std::string safeTextFld(const tables::TableServer* record)
{
    if (!record || !record->isOpen() || !record->isBound("TEXTFLD")) return "???";
    return record->getString("TEXTFLD");
}

}  // namespace vldx::cases::store
