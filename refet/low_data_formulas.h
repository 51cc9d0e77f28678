// SPDX-License-Identifier: MIT
// The formulas of the low-data methods, inline for the span forms and the program, which keep
// what the day of the year gives (formulas::sun()) and the site's pressure for many days.
#pragma once

#include <cmath>

#include <hydrokit/refet/reference_et.h>

#include "refet/formulas.h"

namespace hydrokit::refet::low_data {

using namespace formulas;

inline constexpr double lambda = 2.45;  // MJ/kg, FAO-56's latent heat of vaporisation

inline double not_below_zero(double et) {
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

}  // namespace hydrokit::refet::low_data
