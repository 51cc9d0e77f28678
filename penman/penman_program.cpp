// SPDX-License-Identifier: MIT
#include "penman/penman_program.h"

#include <cstdint>
#include <string>

#include <hydrokit/penman/astronomy_cache.h>
#include <hydrokit/penman/formulas.h>

#include "program_support/date_input.h"

namespace hydrokit::penman {

namespace {

const shell::Option options[] = {shell::strict_option};

}  // namespace

const shell::Usage usage{
    "penman", "Daily evapotranspiration by the Penman combination equation.",
    "Reads a site record (albedo, evapotranspiration factor, latitude in degrees\n"
    "north, height of the wind measurement in m, number of days), then one record a\n"
    "day: year, month, day, air temperature (C), relative humidity (%), sunshine\n"
    "(h), wind speed (m/s) and precipitation (mm). Writes one line a day on standard\n"
    "output, before the next day is read: date, ordinal day, evapotranspiration\n"
    "times the factor and its running total (mm), precipitation and its running\n"
    "total (mm). Reads no other file. A record that holds more or fewer values than\n"
    "its layout, and input after the last day, are noted on standard error.\n",
    options};

void program(shell::Session& session) {
  // The date, the ordinal day, the evapotranspiration and its total, the precipitation and its
  // total, each after a blank but the first.
  static constexpr io::Layout line{
      io::IntegerField{4},  io::Blanks{1}, io::IntegerField{2},   io::Blanks{1},
      io::IntegerField{2},  io::Blanks{1}, io::IntegerField{3},   io::Blanks{1},
      io::FixedField{9, 6}, io::Blanks{1}, io::FixedField{13, 6}, io::Blanks{1},
      io::FixedField{5, 1}, io::Blanks{1}, io::FixedField{8, 1}};
  double et_total = 0;
  double precipitation_total = 0;

  // Each record holds its read's values, no more: the site's five, a day's eight.
  session.input.follow({.one_record = true, .nothing_after = true}, session.strict);
  double albedo = 0, factor = 0, latitude = 0, height = 0;
  std::int32_t days = 0;
  session.input.read(albedo, factor, latitude, height, days);
  const std::int64_t count_line = session.input.item_line(4);
  AstronomyCache sky;

  // A 64-bit count, so that a count of 2147483647 days ends instead of overflowing.
  for (std::int64_t number = 1; number <= days; ++number) {
    std::int32_t year = 0, month = 0, day = 0;
    double t = 0, rh = 0, sunshine = 0, wind = 0, precipitation = 0;
    session.input.read(year, month, day, t, rh, sunshine, wind, precipitation);
    const std::int32_t j = calendar::doy_of_read(session.input, 0, year, month, day);

    // et(albedo, latitude, height, year, month, day, ...), with the day's astronomy kept.
    const double evapotranspiration =
        et(sky.of(j, latitude), albedo, height, t, rh, sunshine, wind) * factor;
    et_total += evapotranspiration;
    precipitation_total += precipitation;
    session.output.write(line, year, month, day, j, evapotranspiration, et_total, precipitation,
                         precipitation_total);
  }
  // Input after the last day is not read; what of it is at hand is said.
  if (const std::int64_t more = session.input.next_value_line_at_hand()) {
    session.irregular(session.input.name() + ", line " + std::to_string(more) +
                          ": the input goes on after the " + std::to_string(days) +
                          (days == 1 ? " day" : " days") + " that line " +
                          std::to_string(count_line) + " announces",
                      "the rest was not read");
  }
}

}  // namespace hydrokit::penman
