#include "platform/runtime/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vldx::numbers {
namespace {

// |value| as decimal digits and the position of the decimal point in them:
// the number is 0.<digits> * 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

// Fifteen significant digits: every double carries at least that many exactly,
// and rounding there first absorbs the binary error of values like 1.005 or
// 0.285 * 100, so the half-way rule below sees the decimal number meant.
Decimal significantDecimal(double magnitude)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits += c;
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    d.point = exponent + 1;
    return d;
}

// Rounds to `decimals` places after the point, half away from zero, and returns
// the integer and fraction digits ("" integer part meaning 0).
std::string roundedText(const Decimal& d, int decimals)
{
    const int keep = d.point + decimals;  // digits that survive
    if (keep < 0) return {};
    const auto wanted = static_cast<std::size_t>(keep);
    std::string kept = d.digits.substr(0, std::min(wanted, d.digits.size()));
    kept.resize(wanted, '0');
    const bool roundUp = wanted < d.digits.size() && d.digits[wanted] >= '5';
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++kept[static_cast<std::size_t>(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    return kept;
}

// Whether a well-formed unsigned number (as val accepts it) is below 1,
// judged from the place of its first significant digit and its exponent.
bool belowOne(std::string_view number)
{
    const auto e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view expText = number.substr(e + 1);
        const bool negative = expText.front() == '-';
        if (expText.front() == '+' || negative) expText.remove_prefix(1);
        if (std::from_chars(expText.data(), expText.data() + expText.size(), exponent).ec != std::errc()) {
            return negative;
        }
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = number.substr(0, e);
    const auto dot = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, dot);
    const auto firstWhole = whole.find_first_not_of('0');
    long long magnitude;  // the number is below 10^magnitude and at least 10^(magnitude-1)
    if (firstWhole != std::string_view::npos) {
        magnitude = static_cast<long long>(whole.size() - firstWhole);
    } else {
        const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
        magnitude = -static_cast<long long>(fraction.find_first_not_of('0'));
    }
    return magnitude + exponent <= 0;
}

}  // namespace

std::string str(double value, int length, int decimals)
{
    if (length <= 0) return {};
    if (decimals < 0) decimals = 0;
    const std::string stars(static_cast<std::size_t>(length), '*');
    if (!std::isfinite(value)) return stars;

    std::string all = value == 0 ? std::string() : roundedText(significantDecimal(std::fabs(value)), decimals);
    if (static_cast<int>(all.size()) < decimals + 1) {
        all.insert(0, static_cast<std::size_t>(decimals + 1) - all.size(), '0');
    }
    const std::size_t intLen = all.size() - static_cast<std::size_t>(decimals);
    std::string out = all.substr(0, intLen);
    const auto firstNonZero = out.find_first_not_of('0');
    out.erase(0, firstNonZero == std::string::npos ? out.size() - 1 : firstNonZero);
    if (decimals > 0) out += '.' + all.substr(intLen);
    if (value < 0 && all.find_first_not_of('0') != std::string::npos) out.insert(0, 1, '-');

    if (static_cast<int>(out.size()) > length) return stars;
    return std::string(static_cast<std::size_t>(length) - out.size(), ' ') + out;
}

namespace {

// The number at the start of `text` (see val()) and where it ends; `end` is
// 0 when there is none.
struct Scanned {
    double value = 0;
    std::size_t end = 0;
};

Scanned scan(std::string_view text)
{
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) return {};
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';

    const std::size_t start = pos;
    auto skipDigits = [&] {
        const std::size_t from = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        return pos - from;
    };
    std::size_t digits = skipDigits();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += skipDigits();
    }
    if (digits == 0) return {};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) ++expPos;
        const std::size_t save = pos;
        pos = expPos;
        if (skipDigits() == 0) pos = save;  // an "e" without digits is not part of the number
    }

    double result = 0;
    const auto res = std::from_chars(text.data() + start, text.data() + pos, result);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here, so tell underflow from overflow.
        result = belowOne(text.substr(start, pos - start)) ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return {negative ? -result : result, pos};
}

}  // namespace

double val(std::string_view text) { return scan(text).value; }

std::optional<double> exact(std::string_view text)
{
    const Scanned s = scan(text);
    if (s.end == 0 || text.find_first_not_of(' ', s.end) != std::string_view::npos) return std::nullopt;
    return s.value;
}

std::string shortest(double value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace vldx::numbers
