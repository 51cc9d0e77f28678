// SPDX-License-Identifier: MIT
// The penman program: a site's constants and daily weather in, one report line per day out.
#pragma once

#include <array>
#include <cstdint>

#include <hydrokit/io/shell.h>
#include <hydrokit/penman/formulas.h>

namespace hydrokit::penman {

/// Reads the run record (albedo, evapotranspiration factor k, latitude, wind measurement
/// height, number of days), then for each day year, month, day, T, RH, sunshine, wind and
/// precipitation. Writes per day the date, its ordinal day, et() times k and the running total of
/// that, the precipitation and its running total, each line before the next day is read. A
/// month outside 1 to 13, or a day that takes the ordinal day past 32 bits, ends the run as an
/// input error naming the line.
void program(io::Session& session);

/// What the program says of itself under --help.
extern const io::Usage usage;

/// The astronomy of each ordinal day at a run's fixed latitude, computed the first time the day
/// is met and kept for the days of the same ordinal day that follow: the same bits as
/// astronomy(j, latitude) every time.
class DailyAstronomy {
 public:
  explicit DailyAstronomy(double latitude) : latitude_(latitude) {}

  /// astronomy(j, latitude), valid until the next call.
  const Astronomy& of(std::int32_t j) {
    if (j < 1 || j > days_a_year) {  // a date the calendar does not hold: not kept
      other_ = astronomy(j, latitude_);
      return other_;
    }
    const auto k = static_cast<std::size_t>(j);
    if (!known_[k]) {
      days_[k] = astronomy(j, latitude_);
      known_[k] = true;
    }
    return days_[k];
  }

 private:
  static constexpr std::int32_t days_a_year = 366;
  double latitude_;
  std::array<Astronomy, days_a_year + 1> days_{};  // by ordinal day, 0 unused
  std::array<bool, days_a_year + 1> known_{};
  Astronomy other_{};
};

}  // namespace hydrokit::penman
