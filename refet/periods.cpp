// SPDX-License-Identifier: MIT
#include "refet/periods.h"

#include <cmath>
#include <limits>

#include <hydrokit/calendar/doy.h>

namespace hydrokit::refet {
namespace {

// Days from 1970-01-01 of a Gregorian date (the proleptic calendar, eras of 400 years).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // The year is taken to start in March, so January and February belong to the year before and a
  // leap day becomes the last day of its year. 2024-02-29 is worked out in year 2023, 2024-03-01
  // in year 2024.
  y -= m <= 2 ? 1 : 0;
  // Integer division rounds towards zero, so a negative year is moved down by 399 first to land in
  // the era below.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // With March as month 0, (153 m + 2) / 5 is the number of days before month m: 31 for April (155
  // / 5), 61 for May (308 / 5).
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01, which therefore
  // comes out as day 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int32_t year, month, day;
};

// The inverse of days_from_civil(), through the same eras and years that start in March.
Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The leap days are taken out before dividing by 365. The last term keeps the era's final day in
  // year 399: 146096 - 100 + 4 - 1 = 145999, just below 400 * 365.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0)),
          static_cast<std::int32_t>(m), static_cast<std::int32_t>(d)};
}

// Day 0 of a month is the day before its first, so the difference is the month's length. December
// asks for month 13, which calendar::doy() has to accept.
std::int32_t days_in_month(std::int32_t year, std::int32_t month) {
  return calendar::doy(year, month + 1, 0) - calendar::doy(year, month, 0);
}

// Takes exactly `n` digits, with no sign or space. The caller must have checked that the text
// reaches `at + n`; after a false return `value` holds the digits read so far.
bool digits(std::string_view text, std::size_t at, std::size_t n, std::int32_t& value) {
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

void append_number(std::string& out, std::int32_t v, int width) {
  std::string digits = std::to_string(v);
  if (digits.size() < static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  out += digits;
}

}  // namespace

std::optional<Stamp> parse_stamp(std::string_view text) {
  // The two lengths fix the position of every field, so the indexing below needs no further bounds
  // checks.
  if (text.size() != 10 && text.size() != 16) return std::nullopt;
  Stamp s;
  if (!digits(text, 0, 4, s.year) || text[4] != '-' || !digits(text, 5, 2, s.month) ||
      text[7] != '-' || !digits(text, 8, 2, s.day)) {
    return std::nullopt;
  }
  // The month is checked before days_in_month() is called with it. Four digits cap the year at
  // 9999.
  if (s.year < 1 || s.month < 1 || s.month > 12 || s.day < 1 ||
      s.day > days_in_month(s.year, s.month)) {
    return std::nullopt;
  }
  if (text.size() == 16) {
    std::int32_t hour = 0, minute = 0;
    // 24:00 stays on its own date with 1440 minutes, which gives the same minute_number() as 00:00
    // of the next day; 24:30 is refused.
    if ((text[10] != 'T' && text[10] != ' ') || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || minute > 59 || hour > 24 || (hour == 24 && minute > 0)) {
      return std::nullopt;
    }
    s.minutes = hour * 60 + minute;
  }
  s.day_number = days_from_civil(s.year, s.month, s.day);
  return s;
}

std::string iso_date(std::int64_t day_number) {
  const Civil c = civil_from_days(day_number);
  std::string out;
  append_number(out, c.year, 4);
  out += '-';
  append_number(out, c.month, 2);
  out += '-';
  append_number(out, c.day, 2);
  return out;
}

EmptyRule empty_rule(Period period) {
  switch (period) {
    case Period::dekad:
      return {4, 2};  // 11/30 and 5/30 of 10 days, rounded up
    case Period::month:
      return {11, 5};
    case Period::year:
      return {134, 61};  // 11/30 and 5/30 of 365 days, rounded up
  }
  return {11, 5};
}

// Both bounds belong to the period. The third dekad runs from the 21st to the month's end, so it
// has 8 to 11 days.
Totals::Bounds Totals::bounds_of(std::int64_t day_number) const {
  const Civil c = civil_from_days(day_number);
  switch (period_) {
    case Period::dekad: {
      const std::int32_t first = c.day <= 10 ? 1 : c.day <= 20 ? 11 : 21;
      const std::int32_t last = first < 21 ? first + 9 : days_in_month(c.year, c.month);
      return {days_from_civil(c.year, c.month, first), days_from_civil(c.year, c.month, last)};
    }
    case Period::month:
      return {days_from_civil(c.year, c.month, 1),
              days_from_civil(c.year, c.month, days_in_month(c.year, c.month))};
    case Period::year:
      return {days_from_civil(c.year, 1, 1), days_from_civil(c.year, 12, 31)};
  }
  return {day_number, day_number};
}

void Totals::start(std::int64_t day_number) {
  open_ = true;
  bounds_ = bounds_of(day_number);
  // Counting begins at the period's first day, not at `day_number`, so that add() counts the days
  // before the first line as missing: a file that starts on 15 February has 4 missing days in the
  // dekad from the 11th.
  next_day_ = bounds_.first;
  totals_ = PeriodTotals{};
  const Civil c = civil_from_days(bounds_.first);
  if (period_ == Period::year) {
    append_number(totals_.label, c.year, 4);
  } else if (period_ == Period::month) {
    totals_.label = iso_date(bounds_.first).substr(0, 7);
  } else {
    totals_.label = iso_date(bounds_.first);
  }
  // Runs of missing days do not cross into the next period: 2 at the end of one month and 3 at the
  // start of the next are not 5 in a row.
  et0_run_ = et0_longest_ = 0;
  precipitation_missing_ = precipitation_run_ = precipitation_longest_ = 0;
}

void Totals::count(double et0, double precipitation) {
  // NaN marks a missing value; the sums take the days with a value only.
  if (std::isnan(et0)) {
    ++totals_.missing;
    if (++et0_run_ > et0_longest_) et0_longest_ = et0_run_;
  } else {
    ++totals_.days;
    et0_run_ = 0;
    totals_.et0 += et0;
  }
  if (std::isnan(precipitation)) {
    ++precipitation_missing_;
    if (++precipitation_run_ > precipitation_longest_) {
      precipitation_longest_ = precipitation_run_;
    }
  } else {
    precipitation_run_ = 0;
    totals_.precipitation += precipitation;
  }
  ++next_day_;
}

void Totals::missing_days(std::int64_t n) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::int64_t k = 0; k < n; ++k) count(nan, nan);
}

// Counts the rest of the period as missing before applying the rule. With a month's limit of 11,
// 10 scattered missing days still give a total and an 11th makes it NaN; `days` and `missing` are
// reported either way. `bounds_` stays as it was, since add() finds the next period from it.
PeriodTotals Totals::close() {
  missing_days(bounds_.last + 1 - next_day_);
  open_ = false;
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (totals_.missing >= rule_.missing || et0_longest_ >= rule_.consecutive) totals_.et0 = nan;
  if (precipitation_missing_ >= rule_.missing || precipitation_longest_ >= rule_.consecutive) {
    totals_.precipitation = nan;
  }
  return totals_;
}

std::optional<PeriodTotals> Totals::finish() {
  if (!open_) return std::nullopt;
  return close();
}

}  // namespace hydrokit::refet
