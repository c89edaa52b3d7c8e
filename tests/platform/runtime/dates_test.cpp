/*
 * Tests the text forms of a date, today's date, and the epoch that places two-digit years. The
 * epoch outlives a test, so the fixture sets it back to 1900 after each one.
 */
#include "platform/runtime/dates.h"

#include <gtest/gtest.h>

namespace vldx::dates {
namespace {

class DatesTest : public ::testing::Test {
protected:
    void TearDown() override { setEpoch(1900); }
};

TEST_F(DatesTest, TextForms)
{
    struct Case {
        Date date;
        const char* ansi;
        const char* eight;
    };
    // A year below 1000 is padded with zeros to four digits, as 999 becomes 0999, in both forms.
    for (const Case& c : {Case{{2026, 3, 7}, "2026.03.07", "20260307"}, Case{{1999, 12, 31}, "1999.12.31", "19991231"},
                          Case{{999, 1, 1}, "0999.01.01", "09990101"}}) {
        EXPECT_EQ(ansiDate(c.date), c.ansi);
        EXPECT_EQ(dtos(c.date), c.eight);
    }
}

TEST_F(DatesTest, TodayIsAPlausibleDate)
{
    const Date now = today();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_EQ(ansiToday().size(), 10u);
}

TEST_F(DatesTest, EpochWindowForTwoDigitYears)
{
    EXPECT_EQ(epoch(), 1900);
    struct Case {
        int epoch, twoDigits, year;
    };
    // A two-digit year falls in the hundred years that start at the epoch. With epoch 1990, 90
    // gives 1990 and 99 gives 1999. 89 would be 1989, which lies before the window, so it gives
    // 2089.
    for (const Case& c :
         {Case{1900, 5, 1905}, Case{1900, 99, 1999}, Case{1990, 90, 1990}, Case{1990, 99, 1999}, Case{1990, 0, 2000},
          Case{1990, 89, 2089}, Case{1950, 49, 2049}, Case{1950, 50, 1950}, Case{2000, 0, 2000}}) {
        setEpoch(c.epoch);
        EXPECT_EQ(epoch(), c.epoch);
        EXPECT_EQ(yearFromTwoDigits(c.twoDigits), c.year) << c.epoch << "/" << c.twoDigits;
    }
}

}  // namespace
}  // namespace vldx::dates
