// SPDX-License-Identifier: MIT
// Radiation for evapotranspiration (Allen et al. 1998, FAO Irrigation and Drainage Paper 56,
// chapter 3): the sun's geometry, extraterrestrial, solar, clear-sky and net radiation.
//
// A site's coordinates are in decimal degrees as stations record them: latitude positive north,
// longitude positive EAST of Greenwich (FAO-56 counts longitudes west; the formulas below are
// FAO-56's with the sign turned). Angles the formulas compute (δ, ωs, ω) are in radians, as
// FAO-56 prints them. J is the day of the year, 1 to 365 or 366 (a fraction is allowed). Radiation
// is in MJ m-2 day-1 for days and MJ m-2 per period for shorter periods; temperature in °C,
// vapour pressure in kPa, elevation in metres, times in hours.
//
// Defined everywhere: at polar night and polar day ωs is taken from cos ωs = -tan φ tan δ
// clamped to [-1, 1], so ωs = 0 or π, N = 0 or 24 h and Ra = 0 in polar night; nothing divides
// by a quantity that can be zero for physical inputs. A NaN argument gives NaN.
#pragma once

namespace hydrokit::refet {

/// φ [rad], latitude in radians from decimal degrees (FAO-56 eq. 22): π/180 × degrees.
double latitude_radians(double degrees);

/// dr, inverse relative distance Earth-Sun on day J (FAO-56 eq. 23): 1 + 0.033 cos(2π J / 365).
double inverse_relative_distance(double j);

/// δ [rad], solar declination on day J (FAO-56 eq. 24): 0.409 sin(2π J / 365 - 1.39).
double solar_declination(double j);

/// ωs [rad], sunset hour angle at latitude φ [rad] for declination δ [rad] (FAO-56 eq. 25):
/// arccos(-tan φ tan δ), the cosine clamped to [-1, 1] (0 in polar night, π in polar day).
double sunset_hour_angle(double phi, double delta);

/// Ra [MJ m-2 day-1], extraterrestrial radiation of day J at latitude [deg] (FAO-56 eq. 21, with
/// dr, δ and ωs of eqs. 23-25): 24(60)/π Gsc dr [ωs sin φ sin δ + cos φ cos δ sin ωs], Gsc =
/// 0.0820 MJ m-2 min-1; 0 in polar night, never negative.
double extraterrestrial_radiation(double latitude, double j);

/// N [hours], daylight hours of day J at latitude [deg] (FAO-56 eq. 34): 24/π ωs; 0 in polar
/// night, 24 in polar day.
double daylight_hours(double latitude, double j);

/// Sc [hours], seasonal correction for solar time on day J (FAO-56 eqs. 32, 33):
/// 0.1645 sin(2b) - 0.1255 cos b - 0.025 sin b, b = 2π (J - 81) / 364.
double seasonal_correction(double j);

/// ω [rad], solar time angle at standard clock time t [hours] (FAO-56 eq. 31) at a site of
/// longitude [deg east] in a time zone whose centre is at timezone_longitude [deg east]:
/// π/12 [(t + 0.06667 (longitude - timezone_longitude) + Sc) - 12], Sc of day J.
double solar_time_angle(double t, double longitude, double timezone_longitude, double j);

/// Ra [MJ m-2 per period], extraterrestrial radiation of a period of `hours` hours (1 for an
/// hour) whose midpoint is at standard clock time t [hours] on day J, at a site of latitude and
/// longitude [deg] in the time zone centred at timezone_longitude [deg east] (FAO-56 eqs. 28-31):
/// 12(60)/π Gsc dr [(ω2 - ω1) sin φ sin δ + cos φ cos δ (sin ω2 - sin ω1)], with ω1 = ω - π
/// hours/24 and ω2 = ω + π hours/24 limited to the sunlit part of the period: between -ωs and ωs
/// (and the same interval a day earlier or later, for periods across solar midnight). 0 for a
/// period wholly between sunset and sunrise; a period straddling sunrise or sunset counts its
/// sunlit part only.
double extraterrestrial_radiation_period(double latitude, double longitude,
                                         double timezone_longitude, double j, double t,
                                         double hours = 1.0);

/// Rs [MJ m-2 day-1], solar radiation from n [hours] of bright sunshine (Ångström, FAO-56 eq.
/// 35): (as + bs n/N) Ra. as = 0.25 and bs = 0.50 are FAO-56's defaults. With N = 0 (polar
/// night) n/N is taken as 0; Ra is then 0 too, and so is Rs.
double solar_radiation_from_sunshine(double n, double daylight_hours, double ra, double as = 0.25,
                                     double bs = 0.50);

/// Rs [MJ m-2 day-1], solar radiation from the temperature range (Hargreaves, FAO-56 eq. 50):
/// kRs sqrt(Tmax - Tmin) Ra; kRs [°C^-0.5] is 0.16 for interior locations and 0.19 for coastal
/// ones. Tmax < Tmin gives NaN (no square root).
double solar_radiation_from_temperature_range(double tmax, double tmin, double ra,
                                              double krs = 0.16);

/// kRs for interior and coastal locations (FAO-56 eq. 50).
inline constexpr double krs_interior = 0.16;
inline constexpr double krs_coastal = 0.19;

/// Rso [MJ m-2 day-1 or per period], clear-sky solar radiation from the Ångström values
/// (FAO-56 eq. 36): (as + bs) Ra.
double clear_sky_radiation(double ra, double as = 0.25, double bs = 0.50);

/// Rso [MJ m-2 day-1 or per period], clear-sky solar radiation at elevation z [m] (FAO-56 eq.
/// 37): (0.75 + 2e-5 z) Ra.
double clear_sky_radiation_from_elevation(double ra, double z);

/// Rns [MJ m-2 day-1 or per period], net shortwave radiation (FAO-56 eq. 38): (1 - albedo) Rs;
/// 0.23 for the grass reference.
double net_shortwave_radiation(double rs, double albedo = 0.23);

/// Rs/Rso taken when Rso = 0 (polar night, daily values): the cloudiness cannot be observed
/// without the sun. 0.5 is the middle of FAO-56's humid-climate range for night-time (p. 75).
inline constexpr double polar_night_relative_radiation = 0.5;

/// Rnl [MJ m-2 day-1], net outgoing longwave radiation of a day (FAO-56 eq. 39):
/// σ [(Tmax,K^4 + Tmin,K^4) / 2] (0.34 - 0.14 sqrt(ea)) (1.35 Rs/Rso - 0.35), σ = 4.903e-9 MJ
/// K-4 m-2 day-1, T,K = T + 273.16, Rs/Rso limited to <= 1.0 (and taken as
/// polar_night_relative_radiation when Rso = 0).
double net_longwave_radiation(double tmax, double tmin, double ea, double rs, double rso);

/// Rnl [MJ m-2 hour-1], net outgoing longwave radiation of an hour at mean temperature T [°C]
/// (FAO-56 eq. 39 with σ = 2.043e-10 MJ K-4 m-2 hour-1, p. 74) for the relative shortwave
/// radiation Rs/Rso given (limited to <= 1.0; at night FAO-56 takes it from the period 2-3
/// hours before sunset).
double net_longwave_radiation_hourly(double t, double ea, double relative_radiation);

/// Rn [MJ m-2 day-1 or per period], net radiation (FAO-56 eq. 40): Rns - Rnl.
double net_radiation(double rns, double rnl);

}  // namespace hydrokit::refet
