// SPDX-License-Identifier: MIT
// The time of a station file's lines (a date for a day, a date and hour for an hour), and the
// totals of days over dekads, months and years with the rule that leaves a period empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hydrokit::refet {

/// A line's time: YYYY-MM-DD (a day) or YYYY-MM-DDTHH:MM (the end of an hour, 00:00 to 24:00).
struct Stamp {
  std::int32_t year = 0, month = 0, day = 0;
  std::int32_t minutes = -1;    ///< minutes after midnight of the period's end; -1 for a day
  std::int64_t day_number = 0;  ///< days from 1970-01-01

  bool hourly() const { return minutes >= 0; }
  /// Minutes from 1970-01-01 00:00 (of the day's start for a day).
  std::int64_t minute_number() const { return day_number * 1440 + (minutes < 0 ? 0 : minutes); }
};

/// Reads a date of years 1 to 9999 that exists in the Gregorian calendar, with or without the
/// time: nothing for any other text.
std::optional<Stamp> parse_stamp(std::string_view text);

/// The date of a day number, ISO: "2024-06-01".
std::string iso_date(std::int64_t day_number);

enum class Period { dekad, month, year };

/// A period's totals over the days it holds.
struct PeriodTotals {
  std::string label;         ///< "2024-06-11" (a dekad's first day), "2024-06", "2024"
  double et0 = 0;            ///< ETo total [mm]; NaN when the period is left empty
  double precipitation = 0;  ///< precipitation total [mm]; NaN when left empty
  std::int32_t days = 0;     ///< days with a value of ETo
  std::int32_t missing = 0;  ///< days of the period without one (absent lines included)
};

/// The missing days that leave a period empty: a month with 11 or more missing days, or with 5
/// or more in a row (the WMO rule for monthly values); for a dekad and a year the same fractions
/// of 30 days, rounded up, of its nominal 10 and 365 days: 4 and 2 for a dekad, 134 and 61 for a
/// year.
struct EmptyRule {
  std::int32_t missing;
  std::int32_t consecutive;
};
EmptyRule empty_rule(Period period);

/// Adds days in order, a period at a time: each day's ETo and precipitation, NaN when missing.
class Totals {
 public:
  explicit Totals(Period period) : period_(period), rule_(empty_rule(period)) {}

  /// Adds day `day_number` (after every day added before). When it lies after the current
  /// period, that period is complete, and so is each period wholly between the two (all their
  /// days missing): calls `emit` with each one's PeriodTotals, in order.
  template <class Emit>
  void add(std::int64_t day_number, double et0, double precipitation, Emit&& emit) {
    if (open_ && day_number > bounds_.last) {
      emit(close());
      for (std::int64_t first = bounds_.last + 1; day_number > bounds_of(first).last;
           first = bounds_.last + 1) {
        start(first);
        emit(close());
      }
    }
    if (!open_) start(day_number);
    missing_days(day_number - next_day_);
    count(et0, precipitation);
  }

  /// The totals of the last period, complete or not (its days after the last one added count
  /// as missing); nothing when no day was added.
  std::optional<PeriodTotals> finish();

 private:
  struct Bounds {
    std::int64_t first, last;  // day numbers
  };
  Bounds bounds_of(std::int64_t day_number) const;
  void start(std::int64_t day_number);
  void count(double et0, double precipitation);
  void missing_days(std::int64_t n);
  PeriodTotals close();

  Period period_;
  EmptyRule rule_;
  bool open_ = false;
  Bounds bounds_{};
  std::int64_t next_day_ = 0;  // the day that the next add() continues with
  PeriodTotals totals_;
  std::int32_t et0_run_ = 0, et0_longest_ = 0;
  std::int32_t precipitation_missing_ = 0, precipitation_run_ = 0, precipitation_longest_ = 0;
};

}  // namespace hydrokit::refet
