// SPDX-License-Identifier: MIT
#include <hydrokit/refet/atmosphere.h>

#include "refet/formulas.h"

namespace hydrokit::refet {

using namespace formulas;

double atmospheric_pressure(double z) {
  return pressure(z);
}
double psychrometric_constant(double p) {
  return gamma(p);
}
double saturation_vapour_pressure(double t) {
  return saturation(t);
}
// Averages the saturation pressures at the two extremes, not at the mean temperature: 30 and 10 °C
// give about 2.74, while 20 °C alone gives about 2.34.
double mean_saturation_vapour_pressure(double tmax, double tmin) {
  return mean_saturation(tmax, tmin);
}
double vapour_pressure_slope(double t) {
  return slope(t);
}
double actual_vapour_pressure_from_dewpoint(double tdew) {
  return saturation(tdew);
}

double actual_vapour_pressure_from_psychrometer(double tdry, double twet, double p, double apsy) {
  // Equal dry and wet readings cancel the second term, leaving saturation at twet.
  return saturation(twet) - apsy * p * (tdry - twet);
}

double actual_vapour_pressure_from_rh(double tmax, double tmin, double rh_max, double rh_min) {
  // The humidities pair crosswise: rh_max scales saturation at tmin, rh_min that at tmax.
  return vapour_from_rh(saturation_range(tmax, tmin), rh_max, rh_min);
}

double actual_vapour_pressure_from_rh_max(double tmin, double rh_max) {
  return vapour_from_rh_max(saturation(tmin), rh_max);
}

double actual_vapour_pressure_from_rh_mean(double tmax, double tmin, double rh_mean) {
  return vapour_from_rh_mean(saturation_range(tmax, tmin), rh_mean);
}

double actual_vapour_pressure_hourly(double t, double rh) {
  return saturation(t) * (rh / 100);
}

double actual_vapour_pressure_from_tmin(double tmin, double dewpoint_depression) {
  return saturation(tmin - dewpoint_depression);
}

double wind_speed_at_2m(double uz, double z) {
  double profile = 67.8 * z - 5.42;
  // The logarithm in wind_2m() must be positive, so z must exceed about 0.095 m; lower heights
  // give NAN. A NaN z fails both comparisons and is returned through profile.
  return profile > 1 ? wind_2m(uz, z) : (profile == profile ? NAN : profile);
}

}  // namespace hydrokit::refet
