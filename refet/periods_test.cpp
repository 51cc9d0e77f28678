// SPDX-License-Identifier: MIT
#include "refet/periods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hydrokit::refet {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(Stamp, DatesAndHoursThatExist) {
  const struct Case {
    const char* text;
    bool valid;
    std::int32_t minutes;
  } cases[] = {
      {"2024-02-29", true, -1},        {"2023-02-29", false, 0},
      {"2024-06-01T14:00", true, 840}, {"2024-06-01 24:00", true, 1440},
      {"2024-06-01T24:30", false, 0},  {"2024-13-01", false, 0},
      {"2024-6-1", false, 0},          {"24-06-01", false, 0},
      {"2024-06-01T14", false, 0},     {"2024-06-01T1x:00", false, 0},
      {"0000-01-01", false, 0},        {"9999-12-31", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Stamp> s = parse_stamp(c.text);
    ASSERT_EQ(s.has_value(), c.valid);
    if (s) {
      EXPECT_EQ(s->minutes, c.minutes);
    }
  }
  EXPECT_EQ(parse_stamp("1970-01-01")->day_number, 0);
  EXPECT_EQ(parse_stamp("2000-03-01")->day_number - parse_stamp("2000-02-28")->day_number, 2);
  for (const char* date : {"0001-01-01", "1900-02-28", "2024-02-29", "2100-03-01", "9999-12-31"}) {
    EXPECT_EQ(iso_date(parse_stamp(date)->day_number), date);
  }
}

std::vector<PeriodTotals> totals_of(Period period, const char* first,
                                    const std::vector<double>& et0) {
  Totals totals(period);
  std::vector<PeriodTotals> out;
  const std::int64_t day = parse_stamp(first)->day_number;
  for (std::size_t k = 0; k < et0.size(); ++k) {
    // A negative value stands for a day absent from the file.
    if (et0[k] < 0) continue;
    totals.add(day + static_cast<std::int64_t>(k), et0[k], 1.0,
               [&out](const PeriodTotals& t) { out.push_back(t); });
  }
  if (const auto last = totals.finish()) out.push_back(*last);
  return out;
}

TEST(Totals, MonthsUnderTheRuleThatLeavesThemEmpty) {
  // June: 10 missing days, none 5 in a row, then 11; July: 4 in a row, then 5.
  std::vector<double> june(30, 2.0), july(31, 3.0);
  for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 10, 11}) june[k] = nan;
  for (int k : {20, 21, 22, 23}) july[k] = nan;
  std::vector<double> days = june;
  days.insert(days.end(), july.begin(), july.end());
  auto t = totals_of(Period::month, "2024-06-01", days);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].label, "2024-06");
  EXPECT_EQ(t[0].et0, 40);
  EXPECT_EQ(t[0].days, 20);
  EXPECT_EQ(t[0].missing, 10);
  EXPECT_EQ(t[1].et0, 81);
  EXPECT_EQ(t[1].missing, 4);
  EXPECT_EQ(t[1].precipitation, 31);  // every day's precipitation is there

  days[12] = nan;       // an 11th missing day in June
  days[30 + 24] = nan;  // a 5th in a row in July
  t = totals_of(Period::month, "2024-06-01", days);
  EXPECT_TRUE(std::isnan(t[0].et0));
  EXPECT_EQ(t[0].missing, 11);
  EXPECT_TRUE(std::isnan(t[1].et0));
  EXPECT_EQ(t[1].missing, 5);
}

TEST(Totals, AbsentDaysAndPeriodsAreMissing) {
  // From 15 February of a leap year: the dekad's days before the first line are missing, the
  // dekad of 21-29 February is 9 days long, a gap holds whole dekads.
  std::vector<double> days(15, 1.0);
  days.resize(46, -1);
  days.push_back(1.0);
  const auto t = totals_of(Period::dekad, "2024-02-15", days);
  const std::vector<std::string> labels = {"2024-02-11", "2024-02-21", "2024-03-01",
                                           "2024-03-11", "2024-03-21", "2024-04-01"};
  ASSERT_EQ(t.size(), labels.size());
  for (std::size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(t[k].label, labels[k]);
  EXPECT_EQ(t[0].days, 6);
  EXPECT_EQ(t[0].missing, 4);
  EXPECT_TRUE(std::isnan(t[0].et0));  // 4 of 10 missing: beyond 11/30
  EXPECT_EQ(t[1].days, 9);
  EXPECT_EQ(t[1].et0, 9);
  EXPECT_EQ(t[2].days, 0);
  EXPECT_EQ(t[2].missing, 10);
  EXPECT_EQ(t[4].missing, 11);
  EXPECT_EQ(t[5].days, 1);
  EXPECT_EQ(t[5].missing, 9);  // the days after the last line of the file
  const auto year = totals_of(Period::year, "2023-12-31", {1.0, 1.0});
  ASSERT_EQ(year.size(), 2u);
  EXPECT_EQ(year[0].label, "2023");
  EXPECT_EQ(year[0].missing, 364);
  EXPECT_EQ(year[1].missing, 365);
}

}  // namespace
}  // namespace hydrokit::refet
