// Number texts: efix reads them as whole numbers, unefix writes them, and
// safeTextFld reads a text line without failing.

#include <gtest/gtest.h>

#include <limits>

#include "cases/store/number_text.h"
#include "platform/runtime/text.h"
#include "support/status_check.h"
#include "support/table_servers.h"
#include "tables/table_fixture.h"
#include "tables/table_server.h"

namespace vldx::cases::store {
namespace {

TEST(NumberTextTest, Efix)
{
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"          ", 0},
        {"", 0},
        {"1234", 1234},
        {"5E3", 5000},
        {"1.23E+04", 10000},  // the mantissa is cut before scaling
        {"1.5E+02", 100},
        {"25E-1", 2},
        {"-25E-1", -2},
        {"3E", 3},
        {"2E 5", 2},
        {"7EX3", 7},
        {"12.9", 12},
        {"-12.9", -12},
        {"1E+0", 1},
        {"4E-9", 0},
        {"1234567890E", 1234567890},  // the E after position 10 is not read
        {"9E+99", std::numeric_limits<std::int32_t>::max()},
        {"-9E+99", std::numeric_limits<std::int32_t>::min()},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"21E+8", 2100000000},  // the last step still inside the 32-bit range
        {"22E+8", std::numeric_limits<std::int32_t>::max()},
        {"-21E+8", -2100000000},
        {"-22E+8", std::numeric_limits<std::int32_t>::min()},
        {"  -7E+1   ", -70},
        {"-0.9E+1", 0},
        {"5E+1.9", 50},
        {"1,5E+02", 100},   // the comma ends the mantissa
        {"5\311E3", 5000},  // a Windows-1252 letter ends it too
        {"\311E3", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(efix(text), expected) << "[" << text << "]";
}

TEST(NumberTextTest, Unefix)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {-3, "0.00"},
        {0, "0.00"},
        {1, "1.00"},
        {12.5, "12.50"},
        {999.99, "999.99"},
        {999.996, "1.00E+03"},  // rounds to 1000.00 first
        {1234.5, "1.23E+03"},
        {12999, "1.29E+04"},  // digits are cut, not rounded
        {1.5e10, "1.50E+10"},
        {0.5, "0.500"},
        {0.1234, "0.123"},
        {0.05, "5.00E-02"},
        {0.000123, "1.23E-04"},
        {0.0000000015, "1.50E-09"},
        {2.5, "2.50"},
        {999.995, "1.00E+03"},  // the half rounds up as the decimal it is written as
        {1.005, "1.01"},
        {0.125, "0.125"},
        {0.1255, "0.125"},      // the first five characters are cut
        {0.09995, "9.99E-02"},  // so are the digits before the exponent
        {1.23e-14, "1.23E-14"},
        {1.2e-15, "1.20E-15"},
        {1e-16, "0.000"},
        {5e-324, "0.000"},
        {-0.0, "0.00"},
        {999999999999999.5, "1.00E+15"},
        {2.5e20, "2.50E+20"},
        {std::numeric_limits<double>::infinity(), "**********"},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(unefix(number), expected) << number;
}

using SafeTextFldTest = tables::testing::TableFixture;

TEST_F(SafeTextFldTest, ReadsTheLineOrGivesQuestionMarks)
{
    makeTable("CASETEMP", {{{"TEXTFLD", "TITLE  DEMO"}}});
    auto deck = vldx::testing::serverOf("CASETEMP");
    ASSERT_TRUE(deck->isOpen());
    EXPECT_EQ(vldx::text::trimRight(safeTextFld(deck.get())), "TITLE  DEMO");
    EXPECT_EQ(safeTextFld(nullptr), "???");
    auto form = vldx::testing::serverOf("MAINPACK");  // no TEXTFLD
    EXPECT_EQ(safeTextFld(form.get()), "???");
    vldx::testing::expectOk(deck->close());
    EXPECT_EQ(safeTextFld(deck.get()), "???");
}

}  // namespace
}  // namespace vldx::cases::store
