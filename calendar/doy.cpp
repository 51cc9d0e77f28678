// SPDX-License-Identifier: MIT
#include <array>
#include <limits>

#include <hydrokit/calendar/doy.h>

namespace hydrokit::calendar {
namespace {

// Days of the year before the first of month m (row 13: the length of the year), one block of
// 26, the common-year column first: entry (m, leap) lies at leap * 13 + (m - 1).
constexpr std::array<std::int32_t, 26> days_before = {
    0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365,  // common year
    0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366,  // leap year
};

int leap_flag(std::int32_t year) {
  // Each test overrides the one before; they hold unchanged for zero and negative years.
  int leap = 0;
  if (year % 4 == 0) leap = 1;
  if (year % 100 == 0) leap = 0;
  if (year % 400 == 0) leap = 1;
  return leap;
}

}  // namespace

bool doy_defined(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (month < 1 || month > 13) return false;
  const std::int32_t before = days_before[leap_flag(year) * 13 + (month - 1)];
  return day <= std::numeric_limits<std::int32_t>::max() - before;
}

std::int32_t doy(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (month < 1 || month > 13) return 0;
  const std::int32_t before = days_before[leap_flag(year) * 13 + (month - 1)];
  return day <= std::numeric_limits<std::int32_t>::max() - before ? before + day : 0;
}

}  // namespace hydrokit::calendar
