// The plain floor of penman: every number read with from_chars, one et() a day, every field
// written with to_chars; the report of penman on well-formed input.
#include <cstdint>
#include <string>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/penman/formulas.h>

#include "bench/floor.h"

int main() {
  const std::string input = floor_bench::read_all(0);
  floor_bench::Numbers in(input);
  const double albedo = in.real(), factor = in.real(), latitude = in.real(), height = in.real();
  const std::int32_t days = in.integer();
  in.rest_of_line();
  std::string out;
  out.reserve(static_cast<std::size_t>(days > 0 ? days : 0) * 54);
  double et_total = 0, precipitation_total = 0;
  for (std::int32_t k = 0; k < days; ++k) {
    const std::int32_t year = in.integer(), month = in.integer(), day = in.integer();
    const double t = in.real(), rh = in.real(), sunshine = in.real(), wind = in.real(),
                 precipitation = in.real();
    in.rest_of_line();
    const double e =
        hydrokit::penman::et(albedo, latitude, height, year, month, day, t, rh, sunshine, wind) *
        factor;
    et_total += e;
    precipitation_total += precipitation;
    floor_bench::put_integer(out, year, 4);
    out += ' ';
    floor_bench::put_integer(out, month, 2);
    out += ' ';
    floor_bench::put_integer(out, day, 2);
    out += ' ';
    floor_bench::put_integer(out, hydrokit::calendar::doy(year, month, day), 3);
    out += ' ';
    floor_bench::put_fixed(out, e, 6, 9);
    out += ' ';
    floor_bench::put_fixed(out, et_total, 6, 13);
    out += ' ';
    floor_bench::put_fixed(out, precipitation, 1, 5);
    out += ' ';
    floor_bench::put_fixed(out, precipitation_total, 1, 8);
    out += '\n';
    if (out.size() > (1 << 20)) {
      floor_bench::write_all(out);
      out.clear();
    }
  }
  floor_bench::write_all(out);
}
