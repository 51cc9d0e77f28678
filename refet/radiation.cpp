// SPDX-License-Identifier: MIT
#include <hydrokit/refet/radiation.h>

#include "refet/formulas.h"

namespace hydrokit::refet {

using namespace formulas;

// Gives callers the single steps of the radiation balance as plain functions, mostly by passing
// their arguments on to the inline formulas. Where a function here has the same name as an inline
// one, the formulas:: qualifier selects the latter.
double latitude_radians(double degrees) {
  return formulas::latitude_radians(degrees);
}
double inverse_relative_distance(double j) {
  return distance(j);
}
double solar_declination(double j) {
  return declination(j);
}
double sunset_hour_angle(double phi, double delta) {
  // Both angles are in radians, unlike the latitudes in degrees that the functions below take.
  return sunset(math::tan(phi), math::tan(delta));
}

double extraterrestrial_radiation(double latitude, double j) {
  return sun(latitude, j).ra;
}

double daylight_hours(double latitude, double j) {
  return daylight(
      sunset(math::tan(formulas::latitude_radians(latitude)), math::tan(declination(j))));
}

double seasonal_correction(double j) {
  return formulas::seasonal_correction(j);
}

double solar_time_angle(double t, double longitude, double timezone_longitude, double j) {
  return formulas::solar_time_angle(t, longitude, timezone_longitude, j);
}

double extraterrestrial_radiation_period(double latitude, double longitude,
                                         double timezone_longitude, double j, double t,
                                         double hours) {
  Angle phi = angle(formulas::latitude_radians(latitude));
  Day d = day(j);
  return ra_period(phi, d, sunset(phi.tan, d.d.tan),
                   formulas::solar_time_angle(t, longitude, timezone_longitude, j), hours);
}

double solar_radiation_from_sunshine(double n, double daylight_hours, double ra, double as,
                                     double bs) {
  // With no daylight the division is skipped and the fraction is 0, while `0 * n` still passes on
  // a NaN `n`.
  double fraction = daylight_hours > 0 ? n / daylight_hours : 0 * n;
  // A NaN day length fails the comparison above and would pass for a day without sun, so it is put
  // back here.
  if (daylight_hours != daylight_hours) fraction = daylight_hours;
  return (as + bs * fraction) * ra;
}

double solar_radiation_from_temperature_range(double tmax, double tmin, double ra, double krs) {
  // A tmin above tmax gives the square root of a negative number, hence NaN.
  return krs * std::sqrt(tmax - tmin) * ra;
}

double clear_sky_radiation(double ra, double as, double bs) {
  return (as + bs) * ra;
}
double clear_sky_radiation_from_elevation(double ra, double z) {
  return rso_elevation(ra, z);
}
double net_shortwave_radiation(double rs, double albedo) {
  return (1 - albedo) * rs;
}

double net_longwave_radiation(double tmax, double tmin, double ea, double rs, double rso) {
  return rnl_daily(4.903e-9, tmax, tmin, ea, ratio_fao(rs, rso));
}

double net_longwave_radiation_hourly(double t, double ea, double relative_radiation) {
  // The coefficient is the daily 4.903e-9 divided by 24. The ratio is capped at 1 here, while the
  // daily form gets its ratio from ratio_fao().
  return rnl_hourly(2.043e-10, t, ea, at_most(relative_radiation, 1.0));
}

double net_radiation(double rns, double rnl) {
  return rns - rnl;
}

}  // namespace hydrokit::refet
