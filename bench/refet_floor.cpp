// SPDX-License-Identifier: MIT
// The plain floor of refet on a station file of fixed columns (date,tmax,tmin,rhmax,rhmin,wind,
// sunshine at 2 m, as bench/inputs.sh writes it): every field split at its comma and read with
// from_chars, the same FAO-56 routines a day (what the site and the day of the year give
// computed once), every value written with to_chars; refet's output on such input, without its
// checks.
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/refet/reference_et.h>

#include "bench/floor.h"
#include "refet/daily.h"

namespace {

double field(const char*& p, const char* end) {
  double v = 0;
  p = std::from_chars(p, end, v).ptr;
  if (p != end && (*p == ',' || *p == '\r')) ++p;
  return v;
}

}  // namespace

int main() {
  namespace refet = hydrokit::refet;
  const double latitude = 52.1, elevation = 10;
  const std::string input = floor_bench::read_all(0);
  const char* p = input.data();
  const char* const end = p + input.size();
  while (p != end && *p++ != '\n') {
  }
  std::string out = "date,et0,estimated\n";
  struct Sky {
    double ra = 0, n = 0;
    refet::daily::Day day{};
    bool known = false;
  };
  const refet::daily::Angle phi = refet::daily::angle(refet::daily::latitude_radians(latitude));
  const double pressure = refet::daily::pressure(elevation);
  std::array<Sky, 367> skies{};
  while (p != end) {
    const std::string_view date(p, 10);
    const std::int32_t year =
        (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    const std::int32_t month = (p[5] - '0') * 10 + (p[6] - '0');
    const std::int32_t day = (p[8] - '0') * 10 + (p[9] - '0');
    p += 11;
    const double tmax = field(p, end), tmin = field(p, end), rhmax = field(p, end),
                 rhmin = field(p, end), wind = field(p, end), sunshine = field(p, end);
    while (p != end && *p++ != '\n') {
    }
    const std::int32_t j = hydrokit::calendar::doy(year, month, day);
    Sky& sky = skies[static_cast<std::size_t>(j)];
    if (!sky.known) {
      sky = {refet::extraterrestrial_radiation(latitude, j), refet::daylight_hours(latitude, j),
             refet::daily::day(j), true};
    }
    const double ea = refet::actual_vapour_pressure_from_rh(tmax, tmin, rhmax, rhmin);
    const double rs = refet::solar_radiation_from_sunshine(sunshine, sky.n, sky.ra);
    const double et0 = refet::daily::terms(refet::daily::fao56, phi, sky.day, latitude, j, pressure,
                                           elevation, tmax, tmin, ea, rs, wind, 0.0)
                           .et;
    out += date;
    out += ',';
    char text[64];
    out.append(text, std::to_chars(text, text + sizeof text, et0, std::chars_format::fixed, 2).ptr);
    out += ",\n";
    if (out.size() > (1 << 20)) {
      floor_bench::write_all(out);
      out.clear();
    }
  }
  floor_bench::write_all(out);
}
