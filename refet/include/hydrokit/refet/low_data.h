// SPDX-License-Identifier: MIT
// Reference evapotranspiration where the data are poor: temperature- and radiation-based
// methods, each as its publication gives it. Units as in reference_et.h; results in mm/day.
//
// Negative results: these methods are empirical fits with no meaning below zero, so each
// returns max(0, value) (Oudin et al. 2005 state this for theirs); Hamon's is never negative.
// A NaN input gives NaN. Span forms follow the rules of reference_et.h.
#pragma once

#include <span>

namespace hydrokit::refet {

/// The published constants of the methods below, their defaults.
inline constexpr double priestley_taylor_alpha = 1.26;
inline constexpr double makkink_c = 0.61, makkink_offset = 0.12;
inline constexpr double hamon_k = 1.0;

/// Hargreaves-Samani (1985) reference evapotranspiration as FAO-56 gives it (eq. 52):
/// 0.0023 (Tmean + 17.8) (Tmax - Tmin)^0.5 × 0.408 Ra, Tmean = (Tmax + Tmin) / 2, Ra of day J
/// at latitude [deg] by eq. 21 converted to mm/day by FAO-56's 0.408 (eq. 20). Tmax < Tmin: NaN.
double hargreaves_samani(double latitude, double j, double tmax, double tmin);

/// Priestley-Taylor (1972): α Δ/(Δ + γ) (Rn - G) / λ with α = 1.26, G = 0 for a day, λ = 2.45
/// MJ/kg (FAO-56's value at 20 °C), Δ at Tmean by FAO-56 eq. 13, γ by eq. 8 at elevation [m],
/// and Rn from Rs, Tmax, Tmin and ea by FAO-56 eqs. 37-40 (albedo 0.23).
double priestley_taylor(double latitude, double elevation, double j, double tmax, double tmin,
                        double ea, double rs, double alpha = priestley_taylor_alpha);

/// Makkink (1957): c Δ/(Δ + γ) Rs / λ - offset [mm/day], with Makkink's own c = 0.61 and offset
/// = 0.12 mm/day; λ = 2.45 MJ/kg, Δ at Tmean and γ at elevation [m] as in FAO-56. (The Royal
/// Netherlands Meteorological Institute's operational form, after de Bruin 1987, is c = 0.65
/// with no offset: pass those to get it.)
double makkink(double elevation, double tmax, double tmin, double rs, double c = makkink_c,
               double offset = makkink_offset);

/// Oudin et al. (2005, J. Hydrol. 303): Ra / (λ ρ) (Ta + 5) / 100 when Ta + 5 > 0, else 0; Ra of
/// day J at latitude [deg] by FAO-56 eq. 21, λ = 2.45 MJ/kg, ρ = 1000 kg/m³, Ta the day's mean
/// air temperature [°C]; the result in mm/day.
double oudin(double latitude, double j, double tmean);

/// Hamon (1961), in the metric form of Lu et al. (2005, J. Am. Water Resour. Assoc. 41):
/// k 0.1651 (N/12) ρsat, ρsat = 216.7 esat / (T + 273.3) [g/m³], esat = 6.108 exp(17.26939 T /
/// (T + 237.3)) [hPa], N the daylight hours of day J at latitude [deg] (FAO-56 eq. 34), T the
/// day's mean air temperature [°C]; k = 1 is Hamon's, Lu et al. calibrate k = 1.2.
double hamon(double latitude, double j, double tmean, double k = hamon_k);

/// The methods for each element (see reference_et.h, "Span forms").
void hargreaves_samani(std::span<const double> latitude, std::span<const double> j,
                       std::span<const double> tmax, std::span<const double> tmin,
                       std::span<double> et);
void priestley_taylor(std::span<const double> latitude, std::span<const double> elevation,
                      std::span<const double> j, std::span<const double> tmax,
                      std::span<const double> tmin, std::span<const double> ea,
                      std::span<const double> rs, std::span<double> et,
                      double alpha = priestley_taylor_alpha);
void makkink(std::span<const double> elevation, std::span<const double> tmax,
             std::span<const double> tmin, std::span<const double> rs, std::span<double> et,
             double c = makkink_c, double offset = makkink_offset);
void oudin(std::span<const double> latitude, std::span<const double> j,
           std::span<const double> tmean, std::span<double> et);
void hamon(std::span<const double> latitude, std::span<const double> j,
           std::span<const double> tmean, std::span<double> et, double k = hamon_k);

}  // namespace hydrokit::refet
