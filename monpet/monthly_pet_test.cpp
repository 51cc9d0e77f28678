// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <hydrokit/io/record_writer.h>
#include <hydrokit/monpet/monthly_pet.h>

namespace hydrokit::monpet {
namespace {

using Reals = std::array<double, months>;
using Days = std::array<std::int32_t, months>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// A temperate year whose results are known to three significant digits.
struct Year {
  // The members are defaults that a test overrides one at a time before it calls report(), so each
  // test states just what differs from this year.
  double precipitation = 800;
  Reals temperature = {-2, 0.5, 4, 8.5, 13, 16.5, 18.5, 18, 14, 9, 4, 0};
  Reals factor = {0.74, 0.78, 1.02, 1.15, 1.33, 1.36, 1.37, 1.25, 1.06, 0.97, 0.76, 0.70};
  Days days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

  YearReport report() const { return monthly_pet(precipitation, temperature, factor, days); }
};

// The value as the report's fixed field of width 16 with 10 decimals shows it.
std::string reported(double value) {
  // The same field as in the program's summary lines. Comparing the text rather than the doubles
  // leaves room for the last-bit differences that come from turning a month's value into an hourly
  // rate and back.
  static constexpr io::Layout field{io::FixedField{16, 10}};
  return io::record_text(field, value);
}

// The figures follow from one another: a heat index of 35.4 gives the exponent 0.030 - 0.097 +
// 0.634 + 0.492 = 1.06, and 800 - 629 = 171 mm per year divided by 31536000000 gives 5.41e-9 m/s.
// The tolerances are half a unit of the last digit given.
TEST(MonthlyPet, WorkedYearMatchesItsKnownValues) {
  const YearReport r = Year{}.report();
  EXPECT_NEAR(r.heat_index, 35.4, 0.05);
  EXPECT_NEAR(r.exponent, 1.06, 0.005);
  EXPECT_EQ(r.precipitation, 800);
  EXPECT_NEAR(r.evapotranspiration, 629, 0.5);
  EXPECT_NEAR(r.effective_precipitation, 171, 0.5);
  EXPECT_NEAR(r.effective_rate, 5.41e-9, 0.005e-9);

  // Index 6 is July. The six months before it have 181 days, so it spans days 182 to 212.
  const MonthRow& july = r.table[6];
  EXPECT_EQ(july.month, 7);
  EXPECT_EQ(july.first_day, 182);
  EXPECT_EQ(july.last_day, 212);
  EXPECT_NEAR(july.evapotranspiration, 127, 0.5);
  EXPECT_NEAR(july.running_sum, 389, 0.5);

  // January is below 0 °C and December at 0 °C: both contribute nothing.
  EXPECT_EQ(r.table[0].evapotranspiration, 0);
  // Exactly zero, with no tolerance: the exponent is positive here, and zero to a positive power
  // is zero.
  EXPECT_EQ(r.table[11].evapotranspiration, 0);
  // The table's total agrees with the annual total to every decimal the report shows.
  EXPECT_EQ(reported(r.table[11].running_sum), reported(r.evapotranspiration));
}

TEST(MonthlyPet, StandardYearDayRanges) {
  const YearReport r = Year{}.report();
  // First and last day of each month in a year of 365 days; a month starts on the day after the
  // one before it ends.
  const int expected[months][2] = {{1, 31},    {32, 59},   {60, 90},   {91, 120},
                                   {121, 151}, {152, 181}, {182, 212}, {213, 243},
                                   {244, 273}, {274, 304}, {305, 334}, {335, 365}};
  for (std::size_t i = 0; i < months; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(r.table[i].month, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(r.table[i].first_day, expected[i][0]);
    EXPECT_EQ(r.table[i].last_day, expected[i][1]);
  }
}

// A month below 0 °C, or without a temperature, is the same as a month at 0 °C.
TEST(MonthlyPet, NegativeAndNanTemperaturesCountAsZero) {
  // The baseline has April, 8.5 °C in the standard year, at exactly 0. The other eleven months
  // keep their values, so the heat index stays positive and no division by zero hides a
  // difference.
  Year at_zero;
  at_zero.temperature[3] = 0;
  const YearReport expected = at_zero.report();
  EXPECT_EQ(expected.table[3].evapotranspiration, 0);

  // A NaN fails the test t >= 0 just as a negative number does, so all four values take the same
  // branch.
  for (const double t : {-0.5, -40.0, -std::numeric_limits<double>::infinity(), nan}) {
    SCOPED_TRACE(t);
    Year year;
    year.temperature[3] = t;
    const YearReport r = year.report();
    // Exact equality is right here and below: the temperature is replaced by 0 before any
    // arithmetic uses it, so both runs compute with identical numbers.
    EXPECT_EQ(r.heat_index, expected.heat_index);
    EXPECT_EQ(r.evapotranspiration, expected.evapotranspiration);
    for (std::size_t i = 0; i < months; ++i) {
      EXPECT_EQ(r.table[i].evapotranspiration, expected.table[i].evapotranspiration);
      EXPECT_EQ(r.table[i].running_sum, expected.table[i].running_sum);
    }
  }
}

// With every temperature used as 0 the heat index is 0, and 10 * 0 / 0 is NaN for each month. The
// NaN passes through the power into the total, the rates and the running sums. The day columns are
// integers counted from the day counts alone, so they stay right.
TEST(MonthlyPet, NoMonthAboveZeroGivesNanButRightDays) {
  Year year;
  year.temperature = {-5, -3, 0, -1, 0, -0.5, nan, -2, 0, -7, -9, -12};
  const YearReport r = year.report();
  EXPECT_EQ(r.heat_index, 0);
  // The precipitation is copied into the report as given, untouched by the NaN total.
  EXPECT_EQ(r.precipitation, 800);
  EXPECT_TRUE(std::isnan(r.evapotranspiration));
  EXPECT_TRUE(std::isnan(r.effective_precipitation));
  EXPECT_TRUE(std::isnan(r.effective_rate));
  const YearReport standard = Year{}.report();
  for (std::size_t i = 0; i < months; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(r.table[i].first_day, standard.table[i].first_day);
    EXPECT_EQ(r.table[i].last_day, standard.table[i].last_day);
    EXPECT_TRUE(std::isnan(r.table[i].evapotranspiration));
    EXPECT_TRUE(std::isnan(r.table[i].running_sum));
  }
}

// A month of no days spoils its row and the running sum after it, not the annual figures.
TEST(MonthlyPet, MonthWithoutDays) {
  const YearReport standard = Year{}.report();
  // The two months reach NaN by different routes. January's rate is 0 / 0, already NaN; June's is
  // a positive number / 0, an infinity, which becomes NaN when the table multiplies it by 0 hours.
  for (const std::size_t month : {0u, 5u}) {  // January has E = 0, June E > 0
    SCOPED_TRACE(month + 1);
    Year year;
    year.days[month] = 0;
    const YearReport r = year.report();
    // The annual figures are summed from the monthly values before these are divided by the hours
    // of the month, so the day counts cannot change them, not even in the last bit.
    EXPECT_EQ(r.evapotranspiration, standard.evapotranspiration);
    EXPECT_EQ(r.effective_precipitation, standard.effective_precipitation);
    EXPECT_EQ(r.effective_rate, standard.effective_rate);
    for (std::size_t i = 0; i < months; ++i) {
      SCOPED_TRACE(i + 1);
      if (i < month) {
        // The months before the empty one keep their sums; from that month on each sum includes
        // its NaN.
        EXPECT_EQ(r.table[i].running_sum, standard.table[i].running_sum);
      } else {
        EXPECT_TRUE(std::isnan(r.table[i].running_sum));
      }
      // Only the empty month's own value is NaN: the later months have finite values, though their
      // running sums are lost.
      EXPECT_EQ(std::isnan(r.table[i].evapotranspiration), i == month);
    }
    // The empty month ends the day before it starts; the months after shift back.
    EXPECT_EQ(r.table[month].last_day, r.table[month].first_day - 1);
    // An index of month + 1 stays inside the table because the months tried are 0 and 5.
    EXPECT_EQ(r.table[month + 1].first_day, r.table[month].last_day + 1);
  }
}

// The deficit of about -479.383 mm per year is reported as a negative number, not cut off at zero,
// and the rate keeps its sign.
TEST(MonthlyPet, EvapotranspirationAbovePrecipitation) {
  Year year;
  year.precipitation = 150;
  const YearReport r = year.report();
  EXPECT_NEAR(r.effective_precipitation, 150 - 629.383, 0.001);
  // Exact, because the routine does this same division. The divisor is written out since the
  // routine's constant is local to its source file.
  EXPECT_EQ(r.effective_rate, r.effective_precipitation / 31536000000.0);
  EXPECT_LT(r.effective_rate, 0);
}

// Counts near the 32-bit limits: the counters are exact wherever day_counters_fit holds.
TEST(MonthlyPet, DayCountersAtThe32BitLimits) {
  Year year;
  // The largest January that fits: every later month starts on day 1 + (int_max - 1) = int_max.
  // One more day would push those first days past 32 bits.
  year.days = {int_max - 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  YearReport r = year.report();
  EXPECT_EQ(r.table[0].last_day, int_max - 1);
  EXPECT_EQ(r.table[11].first_day, int_max);
  EXPECT_EQ(r.table[11].last_day, int_max - 1);

  // The lower limit binds the last day alone, since the next first day is one higher.
  year.days = {int_min, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  r = year.report();
  EXPECT_EQ(r.table[0].first_day, 1);
  EXPECT_EQ(r.table[0].last_day, int_min);
  EXPECT_EQ(r.table[1].first_day, int_min + 1);

  // Negative counts move the counters backwards: February starts on day 1 - 5 = -4 and ends on day
  // -5 + 10 = 5. December then ends on 5 + (int_max - 5) = int_max, which is allowed because no
  // month follows it.
  year.days = {-5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, int_max - 5};
  r = year.report();
  EXPECT_EQ(r.table[1].first_day, -4);
  EXPECT_EQ(r.table[1].last_day, 5);
  EXPECT_EQ(r.table[11].last_day, int_max);
}

TEST(DayCountersFit, Limits) {
  struct Case {
    std::int64_t days_through;
    std::size_t month;
    bool fits;
  };
  // Widened to 64 bits so that max + 1 and min - 1 below are real values one step outside the
  // range, not overflows.
  const std::int64_t max = int_max;
  const std::int64_t min = int_min;
  const Case cases[] = {
      {365, 12, true},      {max - 1, 1, true},   {max, 1, false},  // next first day is max + 1
      {max - 1, 11, true},  {max, 11, false},     {max, 12, true},  // no first day after December
      {max + 1, 12, false}, {min, 4, true},       {min - 1, 4, false},
      {min, 12, true},      {min - 1, 12, false}, {0, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.days_through) + " through month " + std::to_string(c.month));
    EXPECT_EQ(day_counters_fit(c.days_through, c.month), c.fits);
  }
}

// The month that matters is the first one refused, even if a later count would bring the sum back
// into range. In the fifth case February takes the sum to int_min - 1, and March's 5 days would
// have repaired it. In the last case two halves make int_max - 1, which still fits; March's single
// day makes int_max, and April would begin past the limit.
TEST(DayCounters, RefuseTheFirstMonthThatTakesTheCountersPast32Bits) {
  const struct {
    std::array<std::int32_t, months> days;
    std::size_t refused;  // the month (from 1) refused, 0 for none
  } cases[] = {
      {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}, 0},
      {{int_max - 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{int_max, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},  // February would begin on day 2^31
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, int_max}, 0},  // no first day after December
      {{int_min, -1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
      {{int_max / 2, int_max / 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
  };
  for (const auto& c : cases) {
    // A new object for each case, since it carries the running sum and the month number from call
    // to call.
    DayCounters counters;
    std::size_t refused = 0;
    // Stops at the first refusal, as the program's reading is meant to.
    for (std::size_t i = 0; i < months && refused == 0; ++i) {
      if (!counters.count(c.days[i])) refused = i + 1;
    }
    EXPECT_EQ(refused, c.refused) << c.days[0] << ", " << c.days[1] << ", " << c.days[2];
  }
}

}  // namespace
}  // namespace hydrokit::monpet
