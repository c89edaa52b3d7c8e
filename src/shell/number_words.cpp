/*
 * Turns the whole part of a number into English words and gives the fraction's leading digits as
 * text. cWhole splits the magnitude's digits into groups of three from the right. It words each
 * group with cThreeDigit, which uses cOnesOrTeens and cTens, and joins the groups with scale words
 * and commas.
 */
#include "shell/number_words.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/runtime/text.h"

namespace vldx::shell {

namespace {
constexpr std::array<const char*, 19> kOnesAndTeens = {
    "One",    "Two",    "Three",    "Four",     "Five",    "Six",     "Seven",     "Eight",    "Nine",    "Ten",
    "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr std::array<const char*, 9> kTens = {"Ten",   "Twenty",  "Thirty", "Forty", "Fifty",
                                              "Sixty", "Seventy", "Eighty", "Ninety"};
constexpr std::array<const char*, 5> kGroups = {"", "Thousand", "Million", "Billion", "Trillion"};

// Non-digit characters add nothing, and an empty view gives 0.
int digitsValue(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

// NaN becomes 0 and values beyond the int32 range saturate: 3e10 is worded as 2147483647.
std::int32_t toInt32(double number)
{
    if (std::isnan(number)) return 0;
    const double t = std::trunc(number);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}
}  // namespace

std::string cOnesOrTeens(std::string_view digits)
{
    const int n = digitsValue(digits);
    if (n < 1 || n > 19) return {};
    return std::string(kOnesAndTeens[static_cast<std::size_t>(n - 1)]) + " ";
}

std::string cTens(std::string_view digit)
{
    const int n = digitsValue(digit);
    if (n < 1 || n > 9) return {};
    return std::string(kTens[static_cast<std::size_t>(n - 1)]) + " ";
}

std::string cThreeDigit(std::string_view digits, bool andFlag)
{
    std::string d(digits.substr(0, 3));
    // Left-pads to three digits, so "7" becomes "007".
    d.insert(0, 3 - d.size(), '0');
    const bool restZero = d[1] == '0' && d[2] == '0';
    std::string text;
    if (d[0] != '0') {
        text = cOnesOrTeens(d.substr(0, 1)) + "Hundred ";
        // Example: 300 gives "Three Hundred " and 305 gives "Three Hundred and Five ".
        if (!restZero) text += "and ";
    } else if (andFlag && !restZero) {
        text = "and ";
    }
    // A tens digit of 0 or 1 reads the last two digits together as 1 to 19; "00" gives nothing.
    if (d[1] == '0' || d[1] == '1') {
        text += cOnesOrTeens(d.substr(1, 2));
    } else if (d[2] != '0') {
        std::string tens = cTens(d.substr(1, 1));
        if (!tens.empty()) tens.pop_back();  // a digit outside 1 to 9 has no word
        // Example: "42" gives "Forty-Two ".
        text += tens + "-" + cOnesOrTeens(d.substr(2, 1));
    } else {
        text += cTens(d.substr(1, 1));
    }
    return text;
}

std::string cWhole(double number, std::optional<int> width)
{
    // The word tables have no minus: a negative number is the words of its
    // magnitude after "Minus ", and no group ever sees the sign.
    const std::int64_t whole = toInt32(number);
    // Widened to 64 bits before negating, so the magnitude of the int32 minimum fits.
    const std::string digits = std::to_string(whole < 0 ? -whole : whole);
    bool andFlag = digits.size() > 3;
    std::string result;
    std::size_t end = digits.size();
    for (std::size_t group = 0; end > 0 && group < kGroups.size(); ++group) {
        const std::size_t start = end >= 3 ? end - 3 : 0;
        const std::string words = cThreeDigit(std::string_view(digits).substr(start, end - start), andFlag);
        andFlag = false;
        // An all-zero group adds neither words nor a scale word: 1000000 gives "One Million", and
        // 0 gives "".
        if (!words.empty()) {
            std::string text = words + kGroups[group];
            if (!result.empty()) text += ", " + result;
            result = std::move(text);
        }
        end = start;
    }
    if (whole < 0) result = "Minus " + result;
    if (width) result = vldx::text::padRight(result, std::max(0, *width));
    return result;
}

std::string cDecimal(double number, std::int32_t places)
{
    // The fraction keeps the number's sign: -2.25 with two places gives "-25".
    const double fraction = number - std::trunc(number);
    const double scaled = fraction * std::pow(10.0, places);
    long long value = std::llround(scaled);
    // Rounding must not carry past the first place: the digits there are nines.
    if (places > 0 && std::abs(static_cast<double>(value)) >= std::pow(10.0, places))
        value = static_cast<long long>(std::trunc(scaled));
    std::string digits = std::to_string(value);
    // Padding uses blanks, not zeros: 3.05 with two places gives " 5".
    if (places > 0 && static_cast<std::int32_t>(digits.size()) < places)
        digits.insert(0, static_cast<std::size_t>(places) - digits.size(), ' ');
    return digits;
}

}  // namespace vldx::shell
