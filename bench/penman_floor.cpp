// SPDX-License-Identifier: MIT
// The tight floor of penman: decimals read by the exact decimal fast path, each ordinal day's
// astronomy computed once for the run, one et() a day, each record written in one buffer,
// blanks by fixed-width stores and the fields' digits from exact integers by pairs; the report of
// penman on well-formed input.
#include <array>
#include <cstdint>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/penman/formulas.h>

#include "bench/floor.h"

int main() {
  const floor_bench::Input input(0);
  floor_bench::Numbers in(input.text());
  const double albedo = in.decimal(), factor = in.decimal(), latitude = in.decimal(),
               height = in.decimal();
  const std::int32_t days = in.integer();
  in.rest_of_line();
  // By ordinal day; the site's latitude is the run's.
  std::array<hydrokit::penman::Astronomy, 367> sky{};
  std::array<bool, 367> known{};
  floor_bench::Output out;
  double et_total = 0, precipitation_total = 0;
  for (std::int32_t k = 0; k < days; ++k) {
    const std::int32_t year = in.integer(), month = in.integer(), day = in.integer();
    const double t = in.decimal(), rh = in.decimal(), sunshine = in.decimal(), wind = in.decimal(),
                 precipitation = in.decimal();
    in.rest_of_line();
    const std::int32_t j = hydrokit::calendar::doy(year, month, day);
    const auto at = static_cast<std::size_t>(j);
    if (!known[at]) sky[at] = hydrokit::penman::astronomy(j, latitude), known[at] = true;
    const double e = hydrokit::penman::et(sky[at], albedo, height, t, rh, sunshine, wind) * factor;
    et_total += e;
    precipitation_total += precipitation;
    // year I4, month I2, day I2, ordinal day I3, et F9.6, its total F13.6, precipitation F5.1,
    // its total F8.1, a blank between each.
    char* const r = out.room();
    floor_bench::blank(r, 53);
    floor_bench::integer_field<4>(r, year);
    floor_bench::integer_field<2>(r + 5, month);
    floor_bench::integer_field<2>(r + 8, day);
    floor_bench::integer_field<3>(r + 11, j);
    floor_bench::fixed_field<9, 6>(r + 15, e);
    floor_bench::fixed_field<13, 6>(r + 25, et_total);
    floor_bench::fixed_field<5, 1>(r + 39, precipitation);
    floor_bench::fixed_field<8, 1>(r + 45, precipitation_total);
    r[53] = '\n';
    out.done(r + 54);
  }
}
