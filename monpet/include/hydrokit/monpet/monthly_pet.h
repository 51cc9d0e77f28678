// SPDX-License-Identifier: MIT
// Monthly potential evapotranspiration of one year by a temperature-index method.
//
// The arrays are of fixed extent, so no call can break the contract that every routine of the
// toolkit keeps (README, "The libraries").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hydrokit::monpet {

/// The months of a year, the fixed capacity of the routine.
inline constexpr std::size_t months = 12;

/// One month's line of the table.
struct MonthRow {
  std::int32_t month = 0;         ///< position in the year, 1 to 12
  std::int32_t first_day = 0;     ///< 1 + the day counts of the months before
  std::int32_t last_day = 0;      ///< the day counts up to and including this month
  double evapotranspiration = 0;  ///< M: the month's evapotranspiration, mm
  double running_sum = 0;         ///< M of this month and the months before, mm
};

/// What the report shows, with the heat index and the exponent behind it.
struct YearReport {
  double precipitation = 0;            ///< P, mm per year
  double evapotranspiration = 0;       ///< Etot, mm per year
  double effective_precipitation = 0;  ///< Peff = P - Etot, mm per year
  double effective_rate = 0;           ///< Peff in m/s
  double heat_index = 0;               ///< I
  double exponent = 0;                 ///< a
  std::array<MonthRow, months> table{};
};

/// Computes the year from its precipitation `precipitation` (mm per year) and, per month, the
/// mean temperature (°C), the adjustment factor and the number of days. A temperature below 0,
/// or one that is not a number, counts as 0. Nothing is checked: IEEE infinities and NaNs flow
/// into the results (no month above 0 °C, a month of 0 days). Day counts for which
/// day_counters_fit() fails give day columns reduced modulo 2^32.
YearReport monthly_pet(double precipitation, std::span<const double, months> temperature,
                       std::span<const double, months> factor,
                       std::span<const std::int32_t, months> days);

/// Whether the table's day counters stay within 32 bits once month `month` (1 to 12) is
/// counted, `days_through` being the sum of the day counts of months 1 to `month`: that sum is
/// the month's last day, and for months 1 to 11 one more is the next month's first day.
bool day_counters_fit(std::int64_t days_through, std::size_t month);

/// The table's day counters kept month by month, for a caller that takes the day counts one at
/// a time and refuses the first that day_counters_fit() does not allow.
class DayCounters {
 public:
  /// Counts the days of the next month (January first): whether the table's day counters still
  /// fit 32 bits with them.
  bool count(std::int32_t days) {
    through_ += days;
    return day_counters_fit(through_, ++month_);
  }

 private:
  std::int64_t through_ = 0;
  std::size_t month_ = 0;
};

}  // namespace hydrokit::monpet
