// SPDX-License-Identifier: MIT
// A day's Penman-Monteith terms, FAO-56's and ASCE-EWRI's, for the daily methods and for those
// of the low-data methods that take their net radiation from the same chain.
#pragma once

#include <cstddef>
#include <span>

#include <hydrokit/refet/reference_et.h>

#include "refet/formulas.h"
#include "refet/spans.h"

namespace hydrokit::refet::daily {

using namespace formulas;

// sin β24 of ASCE-EWRI eq. D.5.
inline double sun_sine_24(double phi, double j) {
  return math::sin(0.85 + 0.3 * phi * math::sin(2 * pi / 365 * j - 1.39) - 0.42 * (phi * phi));
}

// Rso by ASCE-EWRI Appendix D, Kt = 1.
inline double rso_asce(double ra, double p, double ea, double sin_beta) {
  sin_beta = at_least(sin_beta, 0.01);
  double w = 0.14 * ea * p + 2.1;
  double kb =
      0.98 * math::exp(-0.00146 * p / (1.0 * sin_beta) - 0.075 * math::pow(w / sin_beta, 0.4));
  double kd = kb >= 0.15 ? 0.35 - 0.36 * kb : 0.18 + 0.82 * kb;
  return (kb + kd) * ra;
}

// FAO-56 and ASCE-EWRI differ in Δ's constant, σ, the limits of Rs/Rso, Rso, the floor of u2
// and the surface's Cn and Cd.
struct Method {
  bool asce;
  ClearSky clear_sky;
  double cn, cd;
};
inline constexpr Method fao56{false, ClearSky::elevation, 900, 0.34};
inline Method asce(Surface surface, ClearSky clear_sky) {
  return surface == Surface::short_crop ? Method{true, clear_sky, 900, 0.34}
                                        : Method{true, clear_sky, 1600, 0.38};
}

// The terms of a day whose Ra is `ra`, whose sin β24 is `sin_beta` (read only for Rso by
// Appendix D) and whose e° at Tmax and Tmin is `e`: what the site and the day of the year give
// may be computed once for many days, and e° once for es and ea.
inline DailyTerms terms(const Method& m, double ra, double sin_beta, double p, double z,
                        double tmax, double tmin, const SaturationRange& e, double ea, double rs,
                        double u2, double g) {
  DailyTerms r;
  r.pressure = p;
  r.gamma = formulas::gamma(p);
  r.tmean = (tmax + tmin) / 2;
  r.delta = m.asce ? slope_asce(r.tmean) : slope(r.tmean);
  r.es = mean_saturation(e);
  r.ea = ea;
  r.ra = ra;
  r.rso = m.clear_sky == ClearSky::pressure_and_water ? rso_asce(r.ra, p, ea, sin_beta)
                                                      : rso_elevation(r.ra, z);
  r.rns = (1 - 0.23) * rs;
  r.rnl = m.asce ? rnl_daily(4.901e-9, tmax, tmin, ea, ratio_limited(rs, r.rso))
                 : rnl_daily(4.903e-9, tmax, tmin, ea, ratio_fao(rs, r.rso));
  r.rn = r.rns - r.rnl;
  r.g = g;
  r.u2 = m.asce ? u2 : at_least(u2, 0.5);
  r.et = formulas::penman_monteith(r.delta, r.rn, g, r.gamma, r.tmean, r.u2, r.es, ea, m.cn, m.cd);
  return r;
}

// sin β24 where the method reads it, else 0.
inline double sun_sine_24(const Method& m, double latitude, double j) {
  return m.clear_sky == ClearSky::pressure_and_water
             ? sun_sine_24(formulas::latitude_radians(latitude), j)
             : 0.0;
}

// The terms of a day whose Ra is `ra` (formulas::sun()).
inline DailyTerms terms(const Method& m, double ra, double latitude, double j, double p, double z,
                        double tmax, double tmin, double ea, double rs, double u2, double g) {
  return terms(m, ra, sun_sine_24(m, latitude, j), p, z, tmax, tmin, saturation_range(tmax, tmin),
               ea, rs, u2, g);
}

// The terms of a day whose sun comes from φ and the day's astronomy.
inline DailyTerms terms(const Method& m, const Angle& phi, const Day& d, double latitude, double j,
                        double p, double z, double tmax, double tmin, double ea, double rs,
                        double u2, double g) {
  return terms(m, sun(phi, d).ra, latitude, j, p, z, tmax, tmin, ea, rs, u2, g);
}

// The terms of one element, scalar form.
inline DailyTerms terms(const Method& m, double latitude, double elevation, double j, double tmax,
                        double tmin, double ea, double rs, double u2, double g) {
  return terms(m, sun(latitude, j).ra, latitude, j, pressure(elevation), elevation, tmax, tmin, ea,
               rs, u2, g);
}

// result(terms) of every element of the spans (a span of u2 of size 1 for methods without
// wind: its name then never shows in an error).
template <class Result>
void series(const char* routine, const Method& m, std::span<const double> latitude,
            std::span<const double> elevation, std::span<const double> j,
            std::span<const double> tmax, std::span<const double> tmin, std::span<const double> ea,
            std::span<const double> rs, std::span<const double> u2, std::span<double> et,
            Result result) {
  auto [lat, z, day, hi, lo, e, r, u] = spans::inputs(routine, et.size(),
                                                      {{"latitude", latitude},
                                                       {"elevation", elevation},
                                                       {"j", j},
                                                       {"tmax", tmax},
                                                       {"tmin", tmin},
                                                       {"ea", ea},
                                                       {"rs", rs},
                                                       {"u2", u2}});
  thread_local spans::Station station;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) {
    et[i] = result(terms(m, station.sky(lat[i], day[i]).ra, lat[i], day[i], station.elevation(z[i]),
                         z[i], hi[i], lo[i], e[i], r[i], u[i], 0.0));
  }
}

}  // namespace hydrokit::refet::daily
