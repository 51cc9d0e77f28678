// SPDX-License-Identifier: MIT
// The tight floor of penman: decimals read by the exact decimal fast path, each ordinal day's
// astronomy computed once for the run, one et() a day, the F fields written from their exactly
// rounded fixed-point digits; the report of penman on well-formed input.
#include <array>
#include <cstdint>
#include <string>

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
  std::string out;
  out.reserve(floor_bench::piece + 64);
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
    floor_bench::put_integer(out, year, 4);
    out += ' ';
    floor_bench::put_integer(out, month, 2);
    out += ' ';
    floor_bench::put_integer(out, day, 2);
    out += ' ';
    floor_bench::put_integer(out, j, 3);
    out += ' ';
    floor_bench::put_fixed_exact(out, e, 6, 9);
    out += ' ';
    floor_bench::put_fixed_exact(out, et_total, 6, 13);
    out += ' ';
    floor_bench::put_fixed_exact(out, precipitation, 1, 5);
    out += ' ';
    floor_bench::put_fixed_exact(out, precipitation_total, 1, 8);
    out += '\n';
    floor_bench::write_when_full(out);
  }
  floor_bench::write_all(out);
}
