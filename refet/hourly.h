// SPDX-License-Identifier: MIT
// An hour's Penman-Monteith terms, FAO-56's and ASCE-EWRI's, for the hourly routines and the
// program, which keeps what the site and the day give for a station's hours.
#pragma once

#include <hydrokit/refet/reference_et.h>

#include "refet/daily.h"
#include "refet/formulas.h"

namespace hydrokit::refet::hours {

using namespace formulas;

// sin 0.3: ASCE-EWRI counts an hour as daytime for the cloudiness while the sun is at least 0.3
// rad above the horizon at the hour's midpoint.
inline constexpr double sin_0_3 = 0.29552020666133955;

// FAO-56 and ASCE-EWRI hours differ in Δ's constant, σ, Rso, which hours observe the
// cloudiness, what counts as day for G and Cd, the floor of u2 and the surface's constants.
struct HourMethod {
  bool asce;
  ClearSky clear_sky;
  double cn, cd_day, cd_night, g_day, g_night;
};
inline constexpr HourMethod fao56_hour{false, ClearSky::elevation, 37, 0.34, 0.34, 0.1, 0.5};
// ASCE-EWRI Table 1.
inline HourMethod asce_hour(Surface surface, ClearSky clear_sky) {
  return surface == Surface::short_crop ? HourMethod{true, clear_sky, 37, 0.24, 0.96, 0.1, 0.5}
                                        : HourMethod{true, clear_sky, 66, 0.25, 1.7, 0.04, 0.2};
}

// Rs/Rso held to 0.3-1 (FAO-56 p. 75: 0.3 is a sky wholly overcast; ASCE-EWRI eq. 18).
inline double held_ratio(double x) {
  return at_most(at_least(x, 0.3), 1.0);
}

// The hour's sun: its extraterrestrial radiation, the solar time angle of its midpoint and the
// sunset hour angle of its day.
struct HourSun {
  double ra, omega, omega_s, sin_beta;
};
// `omega_s` is the day's sunset(), `seasonal` its seasonal_correction(): a station's hours keep
// them for the day.
inline HourSun hour_sun(const Angle& phi, const Day& d, double omega_s, double seasonal,
                        double longitude, double timezone_longitude, double t) {
  HourSun s;
  s.omega_s = omega_s;
  s.omega = formulas::solar_time_angle_of(t, longitude, timezone_longitude, seasonal);
  s.ra = ra_period(phi, d, s.omega_s, s.omega, 1.0);
  s.sin_beta = phi.sin * d.d.sin + phi.cos * d.d.cos * math::cos(s.omega);
  return s;
}
inline HourSun hour_sun(const Angle& phi, const Day& d, double longitude, double timezone_longitude,
                        double j, double t) {
  return hour_sun(phi, d, sunset(phi.tan, d.d.tan), formulas::seasonal_correction(j), longitude,
                  timezone_longitude, t);
}

inline HourlyTerms hourly(const HourMethod& m, const HourSun& sun, double p, double z,
                          double temperature, double ea, double rs, double u2, double night_ratio) {
  HourlyTerms r;
  r.pressure = p;
  r.gamma = formulas::gamma(p);
  r.delta = m.asce ? slope_asce(temperature) : slope(temperature);
  r.es = saturation(temperature);
  r.ea = ea;
  r.ra = sun.ra;
  r.rso = m.clear_sky == ClearSky::pressure_and_water ? daily::rso_asce(r.ra, p, ea, sun.sin_beta)
                                                      : rso_elevation(r.ra, z);
  r.observed_cloudiness = m.asce ? sun.sin_beta >= sin_0_3 : r.ra > 0;
  r.relative_radiation = r.observed_cloudiness ? ratio_limited(rs, r.rso) : held_ratio(night_ratio);
  r.rns = (1 - 0.23) * rs;
  r.rnl = rnl_hourly(m.asce ? 2.042e-10 : 2.043e-10, temperature, ea, r.relative_radiation);
  r.rn = r.rns - r.rnl;
  r.daylight = m.asce ? r.rn > 0 : r.ra > 0;
  r.g = (r.daylight ? m.g_day : m.g_night) * r.rn;
  r.u2 = m.asce ? u2 : at_least(u2, 0.5);
  r.et = formulas::penman_monteith(r.delta, r.rn, r.g, r.gamma, temperature, r.u2, r.es, ea, m.cn,
                                   r.daylight ? m.cd_day : m.cd_night);
  return r;
}

// FAO-56 p. 75: the night's Rs/Rso is that of the period 2-3 hours before sunset.
inline bool before_sunset(const HourSun& sun) {
  return sun.omega >= sun.omega_s - 0.79 && sun.omega <= sun.omega_s - 0.52;
}

}  // namespace hydrokit::refet::hours
