/*
 * Gives today's local date, a run-wide atomic epoch for reading two-digit years, and fixed-width
 * date strings built through snprintf.
 */
#include "platform/runtime/dates.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace vldx::dates {
namespace {

std::atomic<int>& epochSetting()
{
    // Atomic, so that setting it at start-up and reading it elsewhere cannot race.
    static std::atomic<int> value{1900};
    return value;
}

std::string format(const char* pattern, const Date& d)
{
    char buf[48];  // room for any int, so no truncation is possible
    std::snprintf(buf, sizeof buf, pattern, d.year, d.month, d.day);
    return buf;
}

}  // namespace

Date today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setEpoch(int firstYear) { epochSetting() = firstYear; }
int epoch() { return epochSetting(); }

int yearFromTwoDigits(int twoDigits)
{
    const int first = epoch();
    // Example: epoch 1950 and 30 give 1930, which is below 1950 and becomes 2030. The value 75
    // gives 1975.
    const int year = first - first % 100 + twoDigits;
    return year < first ? year + 100 : year;
}

std::string ansiDate(const Date& date) { return format("%04d.%02d.%02d", date); }
std::string ansiToday() { return ansiDate(today()); }
std::string dtos(const Date& date) { return format("%04d%02d%02d", date); }

}  // namespace vldx::dates
