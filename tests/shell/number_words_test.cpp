/*
 * Checks, by expected strings, the routines that spell a whole number in English words and write a
 * fraction as digits. cWhole is checked on signed values, on a field width, and on its range up to
 * 2147483648. cOnesOrTeens, cTens and cThreeDigit take their number as a digit string. cDecimal is
 * checked on rounding at the edges of its field.
 */
#include "shell/number_words.h"

#include <gtest/gtest.h>

#include <utility>

namespace vldx::shell {
namespace {

TEST(NumberWordsTest, WholeNumbersInWords)
{
    // Each expected string ends in a blank after its last word, except where the last group named
    // is Thousand or Million with nothing below it, as 1000 and 1001000 show; zero gives no words
    // at all.
    const std::pair<double, const char*> cases[] = {
        {0, ""},
        {5, "Five "},
        {15, "Fifteen "},
        {20, "Twenty "},
        {45, "Forty-Five "},
        {100, "One Hundred "},
        {105, "One Hundred and Five "},
        {1000, "One Thousand"},
        {1005, "One Thousand, and Five "},
        {1100, "One Thousand, One Hundred "},
        {1234, "One Thousand, Two Hundred and Thirty-Four "},
        {100100, "One Hundred Thousand, One Hundred "},
        {1001000, "One Million, One Thousand"},
        {1000001, "One Million, and One "},
        {2147483647,
         "Two Billion, One Hundred and Forty-Seven Million, Four Hundred and Eighty-Three Thousand, Six Hundred "
         "and Forty-Seven "},
    };
    // Streaming the number names the failing case in the message.
    for (const auto& [number, words] : cases) EXPECT_EQ(cWhole(number), words) << number;
    // The tables have no minus sign: the words of the magnitude follow "Minus ".
    EXPECT_EQ(cWhole(-5), "Minus Five ");
    EXPECT_EQ(cWhole(-1005), "Minus One Thousand, and Five ");
    // The magnitude 2147483648 lies one beyond the largest positive int, and it is spelt whole,
    // ending in Forty-Eight.
    EXPECT_EQ(cWhole(-2147483648.0), "Minus Two Billion, One Hundred and Forty-Seven Million, Four Hundred and "
                                     "Eighty-Three Thousand, Six Hundred and Forty-Eight ");
    // The second argument is a field width: "Five " is padded with blanks to 10 characters, and
    // cut to 2 when the width is smaller.
    EXPECT_EQ(cWhole(5, 10), "Five      ");
    EXPECT_EQ(cWhole(5, 2), "Fi");
}

TEST(NumberWordsTest, WordParts)
{
    // A digit string may carry leading zeros: "07" reads as Seven, and a lone zero gives nothing.
    EXPECT_EQ(cOnesOrTeens("07"), "Seven ");
    EXPECT_EQ(cOnesOrTeens("0"), "");
    EXPECT_EQ(cTens("9"), "Ninety ");
    // With true, a group below a hundred is preceded by "and", as after "One Thousand," for 1005
    // above; an all-zero group gives nothing either way.
    EXPECT_EQ(cThreeDigit("000", true), "");
    EXPECT_EQ(cThreeDigit("7", true), "and Seven ");
    EXPECT_EQ(cThreeDigit("310", false), "Three Hundred and Ten ");
}

TEST(NumberWordsTest, DecimalFractionAsDigits)
{
    // The fraction times ten to the field width, rounded, fills a field that many characters wide,
    // right-aligned: 0.0625 times 100 is 6.25, which gives 6, written " 6".
    EXPECT_EQ(cDecimal(12.25, 2), "25");
    EXPECT_EQ(cDecimal(12.0625, 2), " 6");
    EXPECT_EQ(cDecimal(12.5, 2), "50");
    EXPECT_EQ(cDecimal(0.29, 2), "29");    // 28.999... as a binary product
    EXPECT_EQ(cDecimal(12.125, 2), "13");  // an exact half rounds away from zero
    EXPECT_EQ(cDecimal(0.125, 3), "125");
    EXPECT_EQ(cDecimal(-0.0, 2), " 0");
    // A fraction just below one keeps to its field: its leading digits are nines.
    EXPECT_EQ(cDecimal(2.999, 2), "99");
    // 0.9996 times 1000 is 999.6, which would round to 1000, four digits; the three-character
    // field holds 999 instead.
    EXPECT_EQ(cDecimal(0.9996, 3), "999");
}

}  // namespace
}  // namespace vldx::shell
