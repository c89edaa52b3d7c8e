// How the result listing is read: blocks, release heights and area lines, on
// listings given line by line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/weather/pasquill_loader_scan.h"

namespace vldx::windows::weather {
namespace {

using Lines = std::vector<std::string>;

// The line that opens a result block. As the indented case shows, it counts only from column 1.
const std::string kStart = "RESULTS OF DORVASK RUN";
// The header line after which a block's area lines follow.
const std::string kHeader = "S    AREA       A          B";

std::string height(const std::string& mantissa, const std::string& power)
{
    return "RELEASE HEIGHT  = " + mantissa + "E" + power + " M";
}

TEST(PasquillLoaderScan, ReleaseHeightIsTheWholeNumberOfMantissaTimesPowerOfTen)
{
    struct Case {
        std::string mantissa, power, expected;
    };
    // Mantissa times a power of ten, rounded to a whole number. 2.5E+00 is 2.5 and gives 3, -2.5
    // gives -3, and 9.995E+02 is 999.5 and gives 1000. 7E+16 gives 0 as fexp(16) is 0, and 1E+05,
    // six digits, gives *****.
    const Case cases[] = {
        {"2.5000", "+01", "25"},   {"1.0000", "+02", "100"},   {"  2.50", "+01", "25"}, {"7.0000", "+16", "0"},
        {"7.0000", "-16", "0"},    {"1.5000", "-01", "0"},     {"2.5000", "+00", "3"},  {"-2.500", "+00", "-3"},
        {"9.9950", "+02", "1000"}, {"1.0000", "+04", "10000"}, {"      ", "+01", "0"},  {"1.0000", "+05", "*****"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(releaseHeightText(height(c.mantissa, c.power)), c.expected) << c.mantissa << "E" << c.power;
}

TEST(PasquillLoaderScan, PowerOfTenOnlyForWholeNumbersUpToFifteen)
{
    // Exact powers come only for whole exponents from -15 to 15. Any other exponent, a fraction
    // included, gives 0.
    EXPECT_EQ(fexp(0), 1.0);
    EXPECT_EQ(fexp(15), 1e15);
    EXPECT_DOUBLE_EQ(fexp(-15), 1e-15);
    EXPECT_EQ(fexp(16), 0.0);
    EXPECT_EQ(fexp(-16), 0.0);
    EXPECT_EQ(fexp(1.5), 0.0);
}

TEST(PasquillLoaderScan, CategoryColumnsAreElevenApart)
{
    const std::string line = "1.0E+03   |A-AAAAAAAA|B-BBBBBBBB|C-CCCCCCCC|D-DDDDDDDD|E-EEEEEEEE|F-FFFFFFFF|X";
    // The area takes columns 0 to 9, and category k takes the ten columns from 11 * k. Here the
    // bars stand at 10 and 21, A-AAAAAAAA at 11 and B-BBBBBBBB at 22.
    EXPECT_EQ(areaOf(line), "1.0E+03   ");
    const char* expected[] = {"A-AAAAAAAA", "B-BBBBBBBB", "C-CCCCCCCC", "D-DDDDDDDD", "E-EEEEEEEE", "F-FFFFFFFF"};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(concentrationOf(line, k), expected[k - 1]) << k;
    EXPECT_EQ(concentrationOf("12", 1), std::string(10, ' ')) << "past the end reads blanks";
}

TEST(PasquillLoaderScan, BlocksAsTheListingGivesThem)
{
    struct Case {
        const char* what;
        Lines lines;
        std::vector<ResultBlock> expected;
    };
    // An expected block holds the height text, its area lines and, as the cases read, the 1-based
    // line of its first area line and of the height line it took. A block that never saw a height
    // has a height text of one blank.
    const Case cases[] = {
        {"no block start", {"RESULTS", kHeader, "1 a"}, {}},
        {"indented block start", {" " + kStart, kHeader, "1 a"}, {}},
        {"indented height and header",
         {kStart, " " + height("2.5000", "+01"), " " + kHeader, kHeader, "1 a"},
         {{" ", {"1 a"}, 5}}},
        {"area lines end at an indented number, a sign or a point",
         {kStart, height("2.5000", "+01"), kHeader, "1 a", "2 b", " 3 c", "4 d"},
         {{"25", {"1 a", "2 b"}, 4, 2}}},
        {"a sign ends the block", {kStart, kHeader, "1 a", "-2 b"}, {{" ", {"1 a"}, 3}}},
        {"a point ends the block", {kStart, kHeader, "1 a", ".2 b"}, {{" ", {"1 a"}, 3}}},
        {"height only right after the start",
         {kStart, "text", height("2.5000", "+01"), kHeader, "1 a"},
         {{" ", {"1 a"}, 5}}},
        {"a block without a height keeps the last one",
         {kStart, height("2.5000", "+01"), kHeader, "1 a", kStart, kHeader, "2 b"},
         {{"25", {"1 a"}, 4, 2}, {"25", {"2 b"}, 7, 2}}},
        {"a header without areas gives nothing; the next line may start a block",
         {kStart, height("2.5000", "+01"), kHeader, kStart, height("1.0000", "+02"), kHeader, "2 b"},
         {{"100", {"2 b"}, 7, 5}}},
        {"a start before the header is passed over",
         {kStart, height("2.5000", "+01"), "x", kStart, height("1.0000", "+02"), kHeader, "1 a"},
         {{"25", {"1 a"}, 7, 2}}},
        {"a header at the end adds nothing to the blocks before",
         {kStart, kHeader, "1 a", kStart, kHeader},
         {{" ", {"1 a"}, 3}}},
        {"a start at the end", {kStart}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(scanListing(c.lines), c.expected) << c.what;
}

}  // namespace
}  // namespace vldx::windows::weather
