// Daily evapotranspiration by the Penman combination equation, and its building blocks.
//
// Units: temperature T in °C, relative humidity RH in percent, sunshine n in hours, wind u in
// m/s at height z metres, latitude phi in degrees (positive north), J the ordinal day of the
// year. Every function is pure and checks nothing: arguments outside the range of a formula
// give infinities or NaNs, which flow through.
#pragma once

#include <cstdint>

namespace hydrokit::penman {

/// Saturation vapour pressure at T, hPa.
double es(const double& t);

/// Slope of the saturation vapour pressure curve at T, d(es)/dT, hPa/K.
double de(const double& t);

/// Actual vapour pressure at T and relative humidity RH, hPa.
double ea(const double& t, const double& rh);

/// Latent heat of vaporisation at T, MJ/kg.
double l(const double& t);

/// Wind function for wind speed u measured at height z, mm/day/hPa.
double f(const double& u, const double& z);

/// Earth-Sun distance on day J relative to its mean (largest on day 186).
double doda(const std::int32_t& j);

/// Solar declination on day J, radians (largest on day 173).
double d(const std::int32_t& j);

/// Sunset hour angle on day J at latitude phi, radians; NaN in polar day or night.
double omega(const std::int32_t& j, const double& phi);

/// Day length (maximum possible sunshine) on day J at latitude phi, hours.
double np(const std::int32_t& j, const double& phi);

/// Extraterrestrial radiation on a horizontal surface on day J at latitude phi, MJ/m²/day.
double qa(const std::int32_t& j, const double& phi);

/// Net radiation on day J for albedo, latitude phi, T, RH and sunshine n, MJ/m²/day.
double s(const std::int32_t& j, const double& albedo, const double& phi, const double& t,
         const double& rh, const double& n);

/// Evapotranspiration of the day (year, month, day) at a site of albedo, latitude phi and wind
/// measurement height z, for T, RH, sunshine n and wind u; mm/day. The ordinal day comes from
/// calendar::doy() (0 for a date it does not define). Gives exactly the bits of the composition
/// of the functions above, though it evaluates each shared block only once.
double et(const double& albedo, const double& phi, const double& z, const std::int32_t& year,
          const std::int32_t& month, const std::int32_t& day, const double& t, const double& rh,
          const double& n, const double& u);

}  // namespace hydrokit::penman
