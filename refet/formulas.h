// SPDX-License-Identifier: MIT
// The formulas behind the public routines, inline so that the span forms and the composite
// methods evaluate them in one loop body. Each public routine is exactly one of these, so a
// composite method gives the bits of the composition of the public routines.
#pragma once

#include <cmath>
#include <initializer_list>

#include <hydrokit/math/functions.h>

namespace hydrokit::refet::formulas {

inline constexpr double pi = 3.141592653589793;

// A limit that lets NaN through: comparisons with NaN are false.
inline double at_least(double x, double low) {
  return x < low ? low : x;
}
inline double at_most(double x, double high) {
  return x > high ? high : x;
}

inline double pressure(double z) {
  return 101.3 * math::pow((293 - 0.0065 * z) / 293, 5.26);
}
inline double gamma(double p) {
  return 0.665e-3 * p;
}
inline double saturation(double t) {
  return 0.6108 * math::exp(17.27 * t / (t + 237.3));
}
// e° at Tmax and at Tmin, which es and ea from the relative humidity share.
struct SaturationRange {
  double high, low;
};
inline SaturationRange saturation_range(double tmax, double tmin) {
  return {saturation(tmax), saturation(tmin)};
}
inline double mean_saturation(const SaturationRange& e) {
  return (e.high + e.low) / 2;
}
inline double mean_saturation(double tmax, double tmin) {
  return mean_saturation(saturation_range(tmax, tmin));
}
// ea from RHmax and RHmin (FAO-56 eq. 17), from RHmax alone (eq. 18), from RHmean (eq. 19).
inline double vapour_from_rh(const SaturationRange& e, double rh_max, double rh_min) {
  return (e.low * (rh_max / 100) + e.high * (rh_min / 100)) / 2;
}
inline double vapour_from_rh_max(double e_tmin, double rh_max) {
  return e_tmin * (rh_max / 100);
}
inline double vapour_from_rh_mean(const SaturationRange& e, double rh_mean) {
  return rh_mean / 100 * mean_saturation(e);
}
inline double slope(double t) {
  double d = t + 237.3;
  return 4098 * saturation(t) / (d * d);
}
// ASCE-EWRI eq. 5 writes 4098 × 0.6108 as 2503.
inline double slope_asce(double t) {
  double d = t + 237.3;
  return 2503 * math::exp(17.27 * t / (t + 237.3)) / (d * d);
}
inline double wind_2m(double uz, double z) {
  return uz * 4.87 / math::log(67.8 * z - 5.42);
}

inline double latitude_radians(double degrees) {
  return pi / 180 * degrees;
}
inline double distance(double j) {
  return 1 + 0.033 * math::cos(2 * pi / 365 * j);
}
inline double declination(double j) {
  return 0.409 * math::sin(2 * pi / 365 * j - 1.39);
}
inline double sunset(double tan_phi, double tan_delta) {
  return math::acos(at_most(at_least(-tan_phi * tan_delta, -1.0), 1.0));
}

// The sines, cosines and tangents of a latitude or a declination: a span loop keeps them while
// the angle stays the same.
struct Angle {
  double sin, cos, tan;
};
inline Angle angle(double radians) {
  return {math::sin(radians), math::cos(radians), math::tan(radians)};
}

// What day J gives at any latitude.
struct Day {
  double dr, delta;
  Angle d;
};
inline Day day(double j) {
  double delta = declination(j);
  return {distance(j), delta, angle(delta)};
}

// 24 (60) / π Gsc, Gsc = 0.0820 MJ m-2 min-1.
inline constexpr double daily_radiation_factor = 24 * 60 / pi * 0.0820;

inline double ra_daily(const Angle& phi, const Day& day, double omega_s) {
  double ra = daily_radiation_factor * day.dr *
              (omega_s * phi.sin * day.d.sin + phi.cos * day.d.cos * math::sin(omega_s));
  return ra < 0 ? 0.0 : ra;
}
inline double daylight(double omega_s) {
  return 24 / pi * omega_s;
}

// A day's sun at a latitude: ωs and Ra.
struct Sun {
  double omega_s, ra;
};
inline Sun sun(const Angle& phi, const Day& day) {
  double omega_s = sunset(phi.tan, day.d.tan);
  return {omega_s, ra_daily(phi, day, omega_s)};
}
inline Sun sun(double latitude, double j) {
  return sun(angle(latitude_radians(latitude)), day(j));
}

inline double seasonal_correction(double j) {
  double b = 2 * pi * (j - 81) / 364;
  return 0.1645 * math::sin(2 * b) - 0.1255 * math::cos(b) - 0.025 * math::sin(b);
}
// `seasonal` is the day's seasonal_correction().
inline double solar_time_angle_of(double t, double longitude, double timezone_longitude,
                                  double seasonal) {
  return pi / 12 * ((t + 0.06667 * (longitude - timezone_longitude) + seasonal) - 12);
}
inline double solar_time_angle(double t, double longitude, double timezone_longitude, double j) {
  return solar_time_angle_of(t, longitude, timezone_longitude, seasonal_correction(j));
}

// Sum over the sunlit part of [omega1, omega2] of the integrand of eq. 28, (ω2 - ω1) sin φ sin δ
// + cos φ cos δ (sin ω2 - sin ω1): the part between -ωs and ωs, or the same a day earlier or later.
inline double sunlit_integral(const Angle& phi, const Day& day, double omega_s, double omega1,
                              double omega2) {
  double sum = 0;
  for (double shift : {0.0, -2 * pi, 2 * pi}) {
    double a = at_least(omega1, shift - omega_s);
    double b = at_most(omega2, shift + omega_s);
    if (a < b) {
      sum += (b - a) * phi.sin * day.d.sin + phi.cos * day.d.cos * (math::sin(b) - math::sin(a));
    }
  }
  // A NaN angle leaves no interval: give NaN, not 0.
  return std::isnan(omega1 + omega2 + omega_s) ? omega1 + omega2 + omega_s : sum;
}

// 12 (60) / π Gsc.
inline constexpr double period_radiation_factor = 12 * 60 / pi * 0.0820;

inline double ra_period(const Angle& phi, const Day& day, double omega_s, double omega,
                        double hours) {
  double half = pi * hours / 24;
  double ra = period_radiation_factor * day.dr *
              sunlit_integral(phi, day, omega_s, omega - half, omega + half);
  return ra < 0 ? 0.0 : ra;
}

inline double rso_elevation(double ra, double z) {
  return (0.75 + 2e-5 * z) * ra;
}

inline double kelvin4(double t) {
  double k = t + 273.16;
  return k * k * (k * k);
}
inline double humidity_factor(double ea) {
  return 0.34 - 0.14 * std::sqrt(ea);
}
inline double cloudiness(double relative_radiation) {
  return 1.35 * relative_radiation - 0.35;
}

inline constexpr double polar_night_ratio = 0.5;

// Rs/Rso of a day, limited to 1 (FAO-56) or to 0.3-1 (ASCE); polar night's value when Rso = 0.
inline double ratio_fao(double rs, double rso) {
  return rso > 0 ? at_most(rs / rso, 1.0) : (std::isnan(rso) ? rso : polar_night_ratio + rs * 0);
}
inline double ratio_limited(double rs, double rso) {
  return rso > 0 ? at_most(at_least(rs / rso, 0.3), 1.0)
                 : (std::isnan(rso) ? rso : polar_night_ratio + rs * 0);
}

inline double rnl_daily(double sigma, double tmax, double tmin, double ea, double ratio) {
  return sigma * ((kelvin4(tmax) + kelvin4(tmin)) / 2) * humidity_factor(ea) * cloudiness(ratio);
}
inline double rnl_hourly(double sigma, double t, double ea, double ratio) {
  return sigma * kelvin4(t) * humidity_factor(ea) * cloudiness(ratio);
}

inline double penman_monteith(double delta, double rn, double g, double gamma, double t, double u2,
                              double es, double ea, double cn, double cd) {
  return (0.408 * delta * (rn - g) + gamma * (cn / (t + 273)) * u2 * (es - ea)) /
         (delta + gamma * (1 + cd * u2));
}

}  // namespace hydrokit::refet::formulas
