// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <limits>

#include <hydrokit/math/functions.h>
#include <hydrokit/monpet/monthly_pet.h>

namespace hydrokit::monpet {
namespace {

// 1000 mm per metre times the seconds of a 365-day year.
constexpr double mm_per_year_per_m_per_s = 31536000000.0;

double heat_index(std::array<double, months>& temperature) {
  double index = 0;
  for (double& t : temperature) {
    // The negated test also catches a NaN, which is then used as 0 like a negative value.
    if (t >= 0) {
      index = math::pow(t / 5, 1.514) + index;
    } else {
      t = 0;
    }
  }
  return index;
}

double exponent_of(double index) {
  const double index2 = index * index;
  const double index3 = index2 * index;
  return ((6.75e-7 * index3 - index2 * 7.71e-5) + 0.01792 * index) + 0.49239;
}

}  // namespace

YearReport monthly_pet(double precipitation, std::span<const double, months> temperature,
                       std::span<const double, months> factor,
                       std::span<const std::int32_t, months> days) {
  YearReport report;
  report.precipitation = precipitation;

  std::array<double, months> t;
  std::copy(temperature.begin(), temperature.end(), t.begin());
  const double index = heat_index(t);
  const double a = exponent_of(index);
  report.heat_index = index;
  report.exponent = a;

  // The monthly value in cm goes into the total in mm, then is kept as a rate in mm per hour;
  // the table turns the rate back into mm, so its sum matches the total up to that rounding.
  std::array<double, months> rate{};
  double total = 0;
  for (std::size_t i = 0; i < months; ++i) {
    const double e = factor[i] * (math::pow(10 * t[i] / index, a) * 1.6);
    total = total + e * 10;
    rate[i] = (10 * e) / (24 * static_cast<double>(days[i]));
  }
  report.evapotranspiration = total;
  report.effective_precipitation = precipitation - total;
  report.effective_rate = report.effective_precipitation / mm_per_year_per_m_per_s;

  // 64-bit counters cannot overflow over twelve 32-bit counts.
  double running_sum = 0;
  std::int64_t first_day = 1;
  std::int64_t last_day = 0;
  for (std::size_t i = 0; i < months; ++i) {
    const double m = rate[i] * (24 * static_cast<double>(days[i]));
    running_sum = running_sum + m;
    if (i > 0) first_day = first_day + days[i - 1];
    last_day = last_day + days[i];
    report.table[i] = {static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(first_day),
                       static_cast<std::int32_t>(last_day), m, running_sum};
  }
  return report;
}

bool day_counters_fit(std::int64_t days_through, std::size_t month) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  const std::int64_t next_first_day = month < months ? days_through + 1 : days_through;
  return days_through >= lowest && next_first_day <= highest;
}

}  // namespace hydrokit::monpet
