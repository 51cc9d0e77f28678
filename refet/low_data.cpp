// SPDX-License-Identifier: MIT
#include <hydrokit/refet/low_data.h>

#include "refet/daily.h"
#include "refet/formulas.h"
#include "refet/spans.h"

namespace hydrokit::refet {

using namespace formulas;

namespace {

constexpr double lambda = 2.45;  // MJ/kg, FAO-56's latent heat of vaporisation

double not_below_zero(double et) {
  return et < 0 ? 0.0 : et;
}

// Each method of a day whose sun (formulas::sun()) is `s`.
inline double hargreaves(const Sun& s, double tmax, double tmin) {
  double tmean = (tmax + tmin) / 2;
  return not_below_zero(0.0023 * (tmean + 17.8) * std::sqrt(tmax - tmin) * (0.408 * s.ra));
}

// Δ, γ and Rn of FAO-56's day, G = 0.
inline double priestley(const DailyTerms& day, double alpha) {
  return not_below_zero(alpha * (day.delta / (day.delta + day.gamma)) * (day.rn - day.g) / lambda);
}

inline double makkink_of(double p, double tmax, double tmin, double rs, double c, double offset) {
  double delta = slope((tmax + tmin) / 2);
  double g = formulas::gamma(p);
  return not_below_zero(c * (delta / (delta + g)) * rs / lambda - offset);
}

inline double oudin_of(const Sun& s, double tmean) {
  double ra = s.ra;
  // Ra / (λ ρ) is in m/day; with ρ = 1000 kg/m³ the metres to millimetres cancel it.
  if (tmean + 5 > 0) return ra / lambda * ((tmean + 5) / 100);
  return tmean == tmean ? 0.0 * ra : tmean;
}

inline double hamon_of(const Sun& s, double tmean, double k) {
  double n = daylight(s.omega_s);
  double esat = 6.108 * math::exp(17.26939 * tmean / (tmean + 237.3));
  double rhosat = 216.7 * esat / (tmean + 273.3);
  return k * 0.1651 * (n / 12) * rhosat;
}

}  // namespace

double hargreaves_samani(double latitude, double j, double tmax, double tmin) {
  return hargreaves(sun(latitude, j), tmax, tmin);
}

double priestley_taylor(double latitude, double elevation, double j, double tmax, double tmin,
                        double ea, double rs, double alpha) {
  return priestley(daily::terms(daily::fao56, latitude, elevation, j, tmax, tmin, ea, rs, 2.0, 0.0),
                   alpha);
}

double makkink(double elevation, double tmax, double tmin, double rs, double c, double offset) {
  return makkink_of(pressure(elevation), tmax, tmin, rs, c, offset);
}

double oudin(double latitude, double j, double tmean) {
  return oudin_of(sun(latitude, j), tmean);
}

double hamon(double latitude, double j, double tmean, double k) {
  return hamon_of(sun(latitude, j), tmean, k);
}

void hargreaves_samani(std::span<const double> latitude, std::span<const double> j,
                       std::span<const double> tmax, std::span<const double> tmin,
                       std::span<double> et) {
  auto [lat, day, hi, lo] =
      spans::inputs("hargreaves_samani", et.size(),
                    {{"latitude", latitude}, {"j", j}, {"tmax", tmax}, {"tmin", tmin}});
  thread_local spans::Sky sky;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) et[i] = hargreaves(sky(lat[i], day[i]), hi[i], lo[i]);
}

void priestley_taylor(std::span<const double> latitude, std::span<const double> elevation,
                      std::span<const double> j, std::span<const double> tmax,
                      std::span<const double> tmin, std::span<const double> ea,
                      std::span<const double> rs, std::span<double> et, double alpha) {
  const double no_wind = 2.0;
  daily::series("priestley_taylor", daily::fao56, latitude, elevation, j, tmax, tmin, ea, rs,
                {&no_wind, 1}, et,
                [alpha](const DailyTerms& day) { return priestley(day, alpha); });
}

void makkink(std::span<const double> elevation, std::span<const double> tmax,
             std::span<const double> tmin, std::span<const double> rs, std::span<double> et,
             double c, double offset) {
  auto [z, hi, lo, r] = spans::inputs(
      "makkink", et.size(), {{"elevation", elevation}, {"tmax", tmax}, {"tmin", tmin}, {"rs", rs}});
  thread_local spans::Elevation p;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) {
    et[i] = makkink_of(p(z[i]), hi[i], lo[i], r[i], c, offset);
  }
}

void oudin(std::span<const double> latitude, std::span<const double> j,
           std::span<const double> tmean, std::span<double> et) {
  auto [lat, day, t] =
      spans::inputs("oudin", et.size(), {{"latitude", latitude}, {"j", j}, {"tmean", tmean}});
  thread_local spans::Sky sky;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) et[i] = oudin_of(sky(lat[i], day[i]), t[i]);
}

void hamon(std::span<const double> latitude, std::span<const double> j,
           std::span<const double> tmean, std::span<double> et, double k) {
  auto [lat, day, t] =
      spans::inputs("hamon", et.size(), {{"latitude", latitude}, {"j", j}, {"tmean", tmean}});
  thread_local spans::Sky sky;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) et[i] = hamon_of(sky(lat[i], day[i]), t[i], k);
}

}  // namespace hydrokit::refet
