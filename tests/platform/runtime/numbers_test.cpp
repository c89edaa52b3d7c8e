/*
 * Tests the conversions between numbers and text. str lays a value out right-aligned in a fixed
 * width with a set number of decimals. val reads the leading number of a text. exact accepts a
 * text only if it is a number with nothing but spaces around it. shortest writes the shortest text
 * that reads back as the same value.
 */
#include "platform/runtime/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "support/user_locale.h"

namespace vldx::numbers {
namespace {

// One str call: the value, the width, the decimals, and the exact text expected.
struct StrCase {
    double value;
    int length;
    int decimals;
    const char* text;
};

TEST(NumbersStrTest, FormatsAsXbaseStr)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In binary, 1.005 is stored just below 1.005, yet it must round to 1.01, because rounding
    // follows the decimal reading. 12345678901234.56 keeps fifteen significant digits, so it shows
    // as ...234.60.
    for (const StrCase& c :
         {// half away from zero
          // Ties round away from zero, not to even: 2.5 gives 3, -2.5 gives -3 and 0.5 gives 1.
          StrCase{2.5, 1, 0, "3"}, StrCase{-2.5, 2, 0, "-3"}, StrCase{0.5, 3, 0, "  1"}, StrCase{1.5, 3, 0, "  2"},
          StrCase{-1.45, 5, 1, " -1.5"}, StrCase{0.05, 4, 1, " 0.1"},
          // rounding as the number reads in decimal, not as its binary neighbour
          StrCase{1.005, 5, 2, " 1.01"}, StrCase{2.675, 4, 2, "2.68"}, StrCase{12345.675, 18, 2, "          12345.68"},
          StrCase{0.1 + 0.2, 6, 2, "  0.30"}, StrCase{1.0049999, 4, 2, "1.00"}, StrCase{0.285 * 100, 3, 0, " 29"},
          StrCase{1.015 * 3, 4, 2, "3.05"},
          // fifteen significant digits, the rest shown as zeros
          StrCase{12345678901234.56, 17, 2, "12345678901234.60"},
          // carries that lengthen the number
          StrCase{9.999, 5, 2, "10.00"}, StrCase{99.95, 5, 1, "100.0"}, StrCase{999.5, 4, 0, "1000"},
          // plain layouts
          StrCase{7, 2, 0, " 7"}, StrCase{12, 2, 0, "12"}, StrCase{123.456, 7, 0, "    123"}, StrCase{0, 5, 2, " 0.00"},
          StrCase{0, 1, 0, "0"}, StrCase{-0.0, 3, 0, "  0"}, StrCase{0.123, 5, 3, "0.123"},
          StrCase{-1.5, 5, 1, " -1.5"}, StrCase{1.5e-10, 6, 2, "  0.00"},
          StrCase{1e20, 22, 0, " 100000000000000000000"}, StrCase{123456789012.0, 12, 0, "123456789012"},
          StrCase{0.000123, 8, 6, "0.000123"}, StrCase{5, 3, -1, "  5"},
          // a result that rounds to zero has no sign
          StrCase{-0.4, 3, 0, "  0"}, StrCase{-0.004, 5, 2, " 0.00"},
          // does not fit
          StrCase{123, 2, 0, "**"}, StrCase{-12, 2, 0, "**"}, StrCase{99.95, 4, 1, "****"},
          StrCase{9.999, 4, 2, "****"}, StrCase{0.123, 4, 3, "****"}, StrCase{1.5, 2, 1, "**"},
          StrCase{nan, 3, 0, "***"}, StrCase{inf, 4, 1, "****"}, StrCase{-inf, 2, 0, "**"}, StrCase{5, 0, 0, ""},
          StrCase{5, -3, 0, ""}}) {
        // A result too wide for its width becomes asterisks filling the width, as 123 in width 2
        // gives **, and so do NaN and both infinities. A width of zero or less gives empty text.
        // Negative decimals are taken as none.
        EXPECT_EQ(str(c.value, c.length, c.decimals), c.text)
            << "str(" << c.value << ", " << c.length << ", " << c.decimals << ")";
    }
}

TEST(NumbersValTest, ReadsTheLeadingNumber)
{
    struct Case {
        std::string_view text;
        double value;
    };
    // Reading stops at the first character that cannot extend the number: 1,5 reads 1, 1.2.3 reads
    // 1.2, and 1e+ reads 1 because an exponent needs a digit. Only spaces are skipped in front, so
    // a leading tab, or a space between sign and digit, gives 0.
    for (const Case& c : {Case{"  -1.5e2xyz", -150},
                          Case{"", 0},
                          Case{"   ", 0},
                          Case{"1,5", 1},
                          Case{"+3", 3},
                          Case{".5", 0.5},
                          Case{"-.5", -0.5},
                          Case{"5.", 5},
                          Case{"-", 0},
                          Case{".", 0},
                          Case{"abc", 0},
                          Case{"12abc", 12},
                          Case{"1.2.3", 1.2},
                          Case{"00012", 12},
                          Case{"1e", 1},
                          Case{"1e+", 1},
                          Case{"2E-2", 0.02},
                          Case{"2e+3 ", 2000},
                          Case{"  2.500", 2.5},
                          Case{"\t5", 0},
                          Case{"- 5", 0},
                          Case{"1e-999", 0},
                          Case{"0.00000000000000000000001e-400", 0},
                          Case{"12345.67", 12345.67}}) {
        // A value too small for a double, such as 1e-999, reads as 0.
        EXPECT_EQ(val(c.text), c.value) << '"' << c.text << '"';
    }
    // Overflow gives infinity with the number's sign. This holds even when the exponent's digits
    // are too many for an int.
    EXPECT_EQ(val("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(val("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(val("123456789e99999999999999999999"), std::numeric_limits<double>::infinity());
}

TEST(NumbersValTest, ReadsBackWhatStrWrites)
{
    // Each value has at most three decimals, so writing it with three decimals loses nothing. val
    // must read back the same double, within the few units in the last place that EXPECT_DOUBLE_EQ
    // allows.
    for (double v : {0.0, 1.25, -3.5, 12345.67, 0.001, 99999.99}) {
        EXPECT_DOUBLE_EQ(val(str(v, 12, 3)), v) << v;
    }
}

// A decimal-comma locale, as the user's locale may be, changes neither
// direction, nor the check that a text is a number.
TEST(NumbersLocaleTest, AlwaysAFullStop)
{
    vldx::testing::CommaLocale comma;
    EXPECT_EQ(str(1.5, 4, 1), " 1.5");
    EXPECT_EQ(str(1.5, 8, 2), "    1.50");
    EXPECT_EQ(val("1.5"), 1.5);
    // Under the comma locale, the comma still ends the number for val, so 1,5 reads 1. exact
    // refuses 2,25 outright.
    EXPECT_EQ(val("1,5"), 1);
    EXPECT_EQ(exact(" 2.25 "), 2.25);
    EXPECT_EQ(exact("2,25"), std::nullopt);
    EXPECT_EQ(shortest(0.5), "0.5");
}

TEST(NumbersExactTest, TakesANumberAndNothingElse)
{
    struct Case {
        std::string_view text;
        std::optional<double> value;
    };
    // Spaces around the number are allowed, but a tab is not. Hexadecimal, inf, two numbers or
    // trailing letters give no value. So does an empty or blank text, which gives no value rather
    // than 0.
    for (const Case& c :
         {Case{"12", 12}, Case{"  -1.5  ", -1.5}, Case{"2e3", 2000}, Case{".5", 0.5}, Case{"", std::nullopt},
          Case{"  ", std::nullopt}, Case{"12abc", std::nullopt}, Case{"1.2.3", std::nullopt}, Case{"1 2", std::nullopt},
          Case{"-", std::nullopt}, Case{"0x10", std::nullopt}, Case{"inf", std::nullopt}, Case{"\t5", std::nullopt}}) {
        EXPECT_EQ(exact(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(NumbersShortestTest, WritesTheShortestTextThatReadsBack)
{
    // 65.0 is written 65 with no decimal point. 0.1 is written 0.1 rather than the longer digits
    // of its binary value.
    for (const auto& [value, text] : {std::pair{65.0, "65"}, std::pair{-1.0, "-1"}, std::pair{0.5, "0.5"},
                                      std::pair{0.1, "0.1"}, std::pair{1234567.5, "1234567.5"}}) {
        EXPECT_EQ(shortest(value), text) << value;
    }
}

}  // namespace
}  // namespace vldx::numbers
