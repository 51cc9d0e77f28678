// SPDX-License-Identifier: MIT
#include <hydrokit/refet/reference_et.h>

#include "refet/daily.h"
#include "refet/formulas.h"
#include "refet/hourly.h"
#include "refet/spans.h"

namespace hydrokit::refet {

using namespace formulas;
using namespace hours;

namespace {

// An hour's method over a station's hours in time order. The hours that observe the cloudiness
// give the night's Rs/Rso from then on: for ASCE-EWRI each of them, for FAO-56 those 2-3 hours
// before sunset.
void hourly_series(const char* routine, const HourMethod& m, std::span<const double> latitude,
                   std::span<const double> longitude, std::span<const double> timezone_longitude,
                   std::span<const double> elevation, std::span<const double> j,
                   std::span<const double> t, std::span<const double> temperature,
                   std::span<const double> ea, std::span<const double> rs,
                   std::span<const double> u2, double night, std::span<double> et) {
  // The names on the left are bound by position, so they must keep the order of the list. All are
  // doubles: two entries swapped would still compile and feed, say, `rs` in as `ea`.
  auto [lat, lon, tz, z, day, clock, temp, e, r, u] =
      spans::inputs(routine, et.size(),
                    {{"latitude", latitude},
                     {"longitude", longitude},
                     {"timezone_longitude", timezone_longitude},
                     {"elevation", elevation},
                     {"j", j},
                     {"t", t},
                     {"temperature", temperature},
                     {"ea", ea},
                     {"rs", rs},
                     {"u2", u2}});
  spans::Station station;
  // Each hour may depend on the ones before it through `night`, so the loop has to run in time
  // order and cannot be split up.
  for (std::size_t i = 0; i < et.size(); ++i) {
    HourSun sun =
        hour_sun(station.latitude(lat[i]), station.days(day[i]), lon[i], tz[i], day[i], clock[i]);
    // `night` goes in as the earlier hours left it. What this hour observes is stored below, after
    // its own result, and counts from the next hour on.
    HourlyTerms h = hourly(m, sun, station.elevation(z[i]), z[i], temp[i], e[i], r[i], u[i], night);
    // For ASCE-EWRI an observed cloudiness is enough; FAO-56 also asks that the hour lies in the
    // window before sunset.
    bool keeps = h.observed_cloudiness && (m.asce || before_sunset(sun));
    // A NaN Rs leaves the night's value as it was.
    if (keeps && !std::isnan(h.relative_radiation)) night = h.relative_radiation;
    et[i] = h.et;
  }
}

}  // namespace

double penman_monteith(double delta, double rn, double g, double gamma, double t, double u2,
                       double es, double ea, double cn, double cd) {
  // The qualifier picks the inline formula, whose name and arguments are the same as this
  // function's.
  return formulas::penman_monteith(delta, rn, g, gamma, t, u2, es, ea, cn, cd);
}

DailyTerms fao56_daily_terms(double latitude, double elevation, double j, double tmax, double tmin,
                             double ea, double rs, double u2, double g) {
  // Latitude goes in as degrees and the elevation as metres; this form leaves the pressure and the
  // day's sun to daily::terms(). The soil heat flux `g` is the caller's, while the ASCE form below
  // fixes it at 0.
  return daily::terms(daily::fao56, latitude, elevation, j, tmax, tmin, ea, rs, u2, g);
}

double fao56_daily(double latitude, double elevation, double j, double tmax, double tmin, double ea,
                   double rs, double u2, double g) {
  // All the terms are computed and only the ETo is kept, so a caller who wants several of them
  // should call fao56_daily_terms() once.
  return fao56_daily_terms(latitude, elevation, j, tmax, tmin, ea, rs, u2, g).et;
}

void fao56_daily(std::span<const double> latitude, std::span<const double> elevation,
                 std::span<const double> j, std::span<const double> tmax,
                 std::span<const double> tmin, std::span<const double> ea,
                 std::span<const double> rs, std::span<const double> u2, std::span<double> et) {
  // The series is shared with asce_daily(); the method and the lambda, which picks the term that
  // goes into `et`, are what each passes of its own. The string names the public routine.
  daily::series("fao56_daily", daily::fao56, latitude, elevation, j, tmax, tmin, ea, rs, u2, et,
                [](const DailyTerms& terms) { return terms.et; });
}

// One hour on its own has no evening before it to look back on, so the caller supplies the Rs/Rso
// to use at night. The span form below carries it from hour to hour instead.
HourlyTerms fao56_hourly_terms(double latitude, double longitude, double timezone_longitude,
                               double elevation, double j, double t, double temperature, double ea,
                               double rs, double u2, double night_relative_radiation) {
  // The latitude's angle and the terms of the day of the year are worked out anew at each call;
  // hourly_series() gets them from its Station.
  HourSun sun = hour_sun(angle(formulas::latitude_radians(latitude)), day(j), longitude,
                         timezone_longitude, j, t);
  // The elevation is passed twice, once turned into air pressure and once as it is.
  return hourly(fao56_hour, sun, pressure(elevation), elevation, temperature, ea, rs, u2,
                night_relative_radiation);
}

double fao56_hourly(double latitude, double longitude, double timezone_longitude, double elevation,
                    double j, double t, double temperature, double ea, double rs, double u2,
                    double night_relative_radiation) {
  return fao56_hourly_terms(latitude, longitude, timezone_longitude, elevation, j, t, temperature,
                            ea, rs, u2, night_relative_radiation)
      .et;
}

void fao56_hourly(std::span<const double> latitude, std::span<const double> longitude,
                  std::span<const double> timezone_longitude, std::span<const double> elevation,
                  std::span<const double> j, std::span<const double> t,
                  std::span<const double> temperature, std::span<const double> ea,
                  std::span<const double> rs, std::span<const double> u2,
                  double night_relative_radiation, std::span<double> et) {
  // `night_relative_radiation` is a starting value: it holds until the series meets its first
  // usable hour before a sunset, and observed values replace it from there.
  hourly_series("fao56_hourly", fao56_hour, latitude, longitude, timezone_longitude, elevation, j,
                t, temperature, ea, rs, u2, night_relative_radiation, et);
}

double clear_sky_radiation_asce(double ra, double pressure, double ea, double sin_beta) {
  // `sin_beta` is the sine of the sun's angle; for a whole day asce_daily_sun_sine() gives a value
  // to use.
  return daily::rso_asce(ra, pressure, ea, sin_beta);
}

double asce_daily_sun_sine(double latitude, double j) {
  // Takes degrees like the other public functions; the conversion to radians happens here.
  return daily::sun_sine_24(formulas::latitude_radians(latitude), j);
}

DailyTerms asce_daily_terms(Surface surface, double latitude, double elevation, double j,
                            double tmax, double tmin, double ea, double rs, double u2,
                            ClearSky clear_sky) {
  // The surface and the clear-sky form are folded into a method value, so the daily arithmetic is
  // the same code as FAO-56's. The last argument is the soil heat flux, 0 for a day.
  return daily::terms(daily::asce(surface, clear_sky), latitude, elevation, j, tmax, tmin, ea, rs,
                      u2, 0.0);
}

double asce_daily(Surface surface, double latitude, double elevation, double j, double tmax,
                  double tmin, double ea, double rs, double u2, ClearSky clear_sky) {
  return asce_daily_terms(surface, latitude, elevation, j, tmax, tmin, ea, rs, u2, clear_sky).et;
}

void asce_daily(Surface surface, std::span<const double> latitude,
                std::span<const double> elevation, std::span<const double> j,
                std::span<const double> tmax, std::span<const double> tmin,
                std::span<const double> ea, std::span<const double> rs, std::span<const double> u2,
                std::span<double> et, ClearSky clear_sky) {
  // The method is built once, before the series starts, so one surface and one clear-sky form hold
  // for all the days.
  daily::series("asce_daily", daily::asce(surface, clear_sky), latitude, elevation, j, tmax, tmin,
                ea, rs, u2, et, [](const DailyTerms& terms) { return terms.et; });
}

HourlyTerms asce_hourly_terms(Surface surface, double latitude, double longitude,
                              double timezone_longitude, double elevation, double j, double t,
                              double temperature, double ea, double rs, double u2,
                              double night_relative_radiation, ClearSky clear_sky) {
  HourSun sun = hour_sun(angle(formulas::latitude_radians(latitude)), day(j), longitude,
                         timezone_longitude, j, t);
  // Differs from fao56_hourly_terms() only in the method handed on, built from the surface and the
  // clear-sky form; the sun and the pressure are found in the same way.
  return hourly(asce_hour(surface, clear_sky), sun, pressure(elevation), elevation, temperature, ea,
                rs, u2, night_relative_radiation);
}

double asce_hourly(Surface surface, double latitude, double longitude, double timezone_longitude,
                   double elevation, double j, double t, double temperature, double ea, double rs,
                   double u2, double night_relative_radiation, ClearSky clear_sky) {
  return asce_hourly_terms(surface, latitude, longitude, timezone_longitude, elevation, j, t,
                           temperature, ea, rs, u2, night_relative_radiation, clear_sky)
      .et;
}

void asce_hourly(Surface surface, std::span<const double> latitude,
                 std::span<const double> longitude, std::span<const double> timezone_longitude,
                 std::span<const double> elevation, std::span<const double> j,
                 std::span<const double> t, std::span<const double> temperature,
                 std::span<const double> ea, std::span<const double> rs, std::span<const double> u2,
                 double night_relative_radiation, std::span<double> et, ClearSky clear_sky) {
  // With this method each hour that observes the cloudiness renews the night's Rs/Rso, not just
  // those shortly before sunset, so the starting value is usually replaced earlier in the day than
  // for FAO-56.
  hourly_series("asce_hourly", asce_hour(surface, clear_sky), latitude, longitude,
                timezone_longitude, elevation, j, t, temperature, ea, rs, u2,
                night_relative_radiation, et);
}

}  // namespace hydrokit::refet
