/*
 * Checks doy() and doy_defined() together over two tables of dates, one inside the defined range
 * and one outside it. Both calls run on each date, because a result of 0 alone does not tell a
 * rejected date from a defined one.
 */
#include <gtest/gtest.h>

#include <limits>

#include <hydrokit/calendar/doy.h>

namespace hydrokit::calendar {
namespace {

// The largest sum that is still defined: in December of year 3, 334 + (int_max - 334) gives
// int_max exactly.
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

TEST(Doy, LeapRulesAndTheTable) {
  struct Case {
    std::int32_t year, month, day, expected;
  } cases[] = {
      // 1 March falls on day 61 in a leap year and day 60 in a common one.
      {400, 3, 1, 61},
      {4, 3, 1, 61},
      {100, 3, 1, 60},
      {3, 3, 1, 60},
      {0, 3, 1, 61},
      {-400, 3, 1, 61},
      {-100, 3, 1, 60},
      {-4, 3, 1, 61},
      {2000, 3, 1, 61},
      {1900, 3, 1, 60},
      {2024, 3, 1, 61},
      {2023, 3, 1, 60},
      {3, 1, 1, 1},
      {4, 2, 29, 60},
      {3, 12, 31, 365},
      {4, 12, 31, 366},
      {-4, 12, 31, 366},
      {1, 7, 15, 196},
      {2024, 7, 15, 197},
      // Month 13 holds the length of the year.
      {3, 13, 0, 365},
      {4, 13, 0, 366},
      {3, 13, 1, 366},
      // The day is not checked against its month.
      {3, 2, 31, 62},
      {3, 1, 0, 0},
      {3, 1, -5, -5},
      {3, 1, 1000, 1000},
      {3, 12, int_max - 334, int_max},
      {3, 1, int_min, int_min},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(doy_defined(c.year, c.month, c.day));
    EXPECT_EQ(doy(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

// Months fail on either side of 1 to 13, and days fail at one past the range: 31 days precede
// February, and 31 + (int_max - 30) would be int_max + 1.
TEST(Doy, UndefinedOutsideTheTableAndThe32BitRange) {
  struct Case {
    std::int32_t year, month, day;
  } cases[] = {{3, 0, 1},  {3, 14, 1},           {3, int_min, 1},        {3, int_max, 1},
               {3, -1, 1}, {3, 2, int_max - 30}, {4, 13, int_max - 365}, {3, 12, int_max - 333}};
  for (const auto& c : cases) {
    EXPECT_FALSE(doy_defined(c.year, c.month, c.day)) << c.month << " " << c.day;
    EXPECT_EQ(doy(c.year, c.month, c.day), 0);
  }
}

}  // namespace
}  // namespace hydrokit::calendar
