#pragma once
// Calendar dates and the run-wide date epoch.

#include <string>

namespace vldx::dates {

struct Date {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    friend bool operator==(const Date&, const Date&) = default;
};

Date today();  // the local calendar date

// The first year of the hundred-year window in which a two-digit year is read;
// run-wide. 1900 until start-up sets it.
void setEpoch(int firstYear);
int epoch();
// The year of the epoch window that ends in `twoDigits` (0..99).
int yearFromTwoDigits(int twoDigits);

std::string ansiDate(const Date& date);  // "yyyy.mm.dd"
std::string ansiToday();
std::string dtos(const Date& date);  // "yyyymmdd", independent of any date setting

}  // namespace vldx::dates
