// SPDX-License-Identifier: MIT
// Daily evapotranspiration by the Penman combination equation, and its building blocks.
//
// Units: temperature T in °C, relative humidity RH in percent, sunshine n in hours, wind u in
// m/s at height z metres, latitude phi in degrees (positive north), J the ordinal day of the
// year. Every function is pure and checks nothing: arguments outside the range of a formula
// give infinities or NaNs, which flow through. Values are no break of the contract that every
// routine of the toolkit keeps (README, "The libraries"), and these take nothing else.
#pragma once

#include <cstdint>
#include <span>

namespace hydrokit::penman {

/// Saturation vapour pressure at T, hPa.
double es(double t);

/// Slope of the saturation vapour pressure curve at T, d(es)/dT, hPa/K.
double de(double t);

/// Actual vapour pressure at T and relative humidity RH, hPa.
double ea(double t, double rh);

/// Latent heat of vaporisation at T, MJ/kg.
double l(double t);

/// Wind function for wind speed u measured at height z, mm/day/hPa.
double f(double u, double z);

/// Earth-Sun distance on day J relative to its mean (largest on day 186).
double doda(std::int32_t j);

/// Solar declination on day J, radians (largest on day 173).
double d(std::int32_t j);

/// Sunset hour angle on day J at latitude phi, radians; NaN in polar day or night.
double omega(std::int32_t j, double phi);

/// Day length (maximum possible sunshine) on day J at latitude phi, hours.
double np(std::int32_t j, double phi);

/// Extraterrestrial radiation on a horizontal surface on day J at latitude phi, MJ/m²/day.
double qa(std::int32_t j, double phi);

/// Net radiation on day J for albedo, latitude phi, T, RH and sunshine n, MJ/m²/day.
double s(std::int32_t j, double albedo, double phi, double t, double rh, double n);

/// What day J at latitude phi gives whatever the weather: the blocks doda(), d(), omega(), np()
/// and qa() of the same arguments, bit for bit.
struct Astronomy {
  double distance;          ///< doda(J)
  double declination;       ///< d(J), radians
  double hour_angle;        ///< omega(J, phi), radians
  double day_length;        ///< np(J, phi), hours
  double extraterrestrial;  ///< qa(J, phi), MJ/m²/day
};

/// The astronomy of day J at latitude phi.
Astronomy astronomy(std::int32_t j, double phi);

/// What day J gives at every latitude: doda(J), d(J) and the functions of d(J) that astronomy()
/// takes.
struct Day {
  double distance;         ///< doda(J)
  double declination;      ///< d(J), radians
  double tan_declination;  ///< of d(J)
  double sin_declination;
  double cos_declination;
};
Day day_of(std::int32_t j);

/// What latitude phi gives on every day: the functions of phi in radians that astronomy() takes.
struct Latitude {
  double tangent;
  double sine;
  double cosine;
};
Latitude latitude_of(double phi);

/// astronomy(J, phi) from day_of(J) and latitude_of(phi), bit for bit: a caller that meets the
/// same days at many latitudes (a grid's rows), or many days at one, may keep either part.
Astronomy astronomy(const Day& day, const Latitude& latitude);

/// Evapotranspiration of a day whose astronomy is `sky`, astronomy(J, phi) of its ordinal day J
/// and the site's latitude phi, for albedo, height z, T, RH, sunshine n and wind u; exactly the
/// bits of the et() below for the same day. A caller that meets the same J at the same phi
/// again may keep `sky` instead of computing it anew.
double et(const Astronomy& sky, double albedo, double z, double t, double rh, double n, double u);

/// The et() above of many days at once, out[k] = et(sky[k], albedo[k], z[k], t[k], rh[k], n[k],
/// u[k]) bit for bit, evaluating each transcendental function over a block of days with its
/// array form. Every span has the size of `out`; a call whose spans differ in size throws
/// std::invalid_argument naming the argument, before anything is written.
void et(std::span<const Astronomy> sky, std::span<const double> albedo, std::span<const double> z,
        std::span<const double> t, std::span<const double> rh, std::span<const double> n,
        std::span<const double> u, std::span<double> out);

/// Evapotranspiration of the day (year, month, day) at a site of albedo, latitude phi and wind
/// measurement height z, for T, RH, sunshine n and wind u; mm/day. The ordinal day comes from
/// calendar::doy() (0 for a date it does not define). Gives exactly the bits of the composition
/// of the functions above, though it evaluates each shared block only once.
double et(double albedo, double phi, double z, std::int32_t year, std::int32_t month,
          std::int32_t day, double t, double rh, double n, double u);

}  // namespace hydrokit::penman
