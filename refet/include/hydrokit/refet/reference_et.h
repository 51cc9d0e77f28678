// SPDX-License-Identifier: MIT
// Reference evapotranspiration by Penman-Monteith: FAO-56 ETo, daily (eq. 6) and hourly (eq. 53)
// (Allen et al. 1998, FAO Irrigation and Drainage Paper 56), and the ASCE-EWRI (2005)
// standardized ETos (short crop, grass 0.12 m) and ETrs (tall crop, alfalfa 0.50 m), daily and
// hourly. The low-data methods are in low_data.h, the quantities they are built from in
// atmosphere.h, radiation.h and soil_heat.h.
//
// Inputs as FAO-56 prints them: temperature in °C, vapour pressure ea in kPa (from whichever
// humidity measurement, see atmosphere.h), solar radiation Rs in MJ m-2 day-1 for days and MJ
// m-2 hour-1 for hours (see radiation.h for Rs from sunshine or the temperature range), wind u2
// in m/s at 2 m (wind_speed_at_2m() converts), latitude and longitude in decimal degrees (north
// and east positive), elevation in metres, J the day of the year. Results in mm/day or mm/hour.
//
// Negative results: returned as computed. A Penman-Monteith value below zero is the physics (dew
// or condensation when the net radiation is negative, at night and in polar winter); summing
// hours into a day needs them. A NaN input gives NaN for that value only.
//
// Span forms: every input span has the size of the output span, or size 1 for a value common to
// every element (a station's latitude and elevation). Any other size is a programming error:
// std::invalid_argument naming the routine and the argument, before anything is written. They
// read and write nothing outside their spans, and give exactly the bits of the scalar form for
// each element.
#pragma once

#include <span>

#include <hydrokit/refet/atmosphere.h>
#include <hydrokit/refet/radiation.h>
#include <hydrokit/refet/soil_heat.h>

namespace hydrokit::refet {

/// ET [mm per day or hour], the Penman-Monteith equation in the form common to FAO-56 (eqs. 6
/// and 53) and ASCE-EWRI (2005, eq. 1), for a reference surface of constants Cn and Cd:
/// [0.408 Δ (Rn - G) + γ Cn/(T + 273) u2 (es - ea)] / [Δ + γ (1 + Cd u2)],
/// Δ and γ in kPa/°C, Rn and G in MJ m-2 per day or hour, T in °C, u2 in m/s, es and ea in kPa.
double penman_monteith(double delta, double rn, double g, double gamma, double t, double u2,
                       double es, double ea, double cn, double cd);

/// Every quantity of a day's Penman-Monteith reference evapotranspiration, as computed.
struct DailyTerms {
  double pressure;  ///< P [kPa], eq. 7
  double gamma;     ///< γ [kPa/°C], eq. 8
  double tmean;     ///< (Tmax + Tmin) / 2 [°C], eq. 9
  double delta;     ///< Δ [kPa/°C] at tmean, eq. 13
  double es;        ///< es [kPa], eq. 12
  double ea;        ///< ea [kPa], as given
  double ra;        ///< Ra [MJ m-2 day-1], eq. 21
  double rso;       ///< Rso [MJ m-2 day-1], eq. 37 (ASCE: eq. 19 or Appendix D)
  double rns;       ///< Rns [MJ m-2 day-1], eq. 38
  double rnl;       ///< Rnl [MJ m-2 day-1], eq. 39
  double rn;        ///< Rn [MJ m-2 day-1], eq. 40
  double g;         ///< G [MJ m-2 day-1]: 0 for a day (eq. 42), or as given for a month
  double u2;        ///< u2 [m/s] as used (FAO-56: at least 0.5 m/s, p. 63)
  double et;        ///< ETo (or ETos, ETrs) [mm/day]
};

/// FAO-56 grass reference evapotranspiration of day J (eq. 6): Cn = 900, Cd = 0.34, G = 0, Δ at
/// Tmean, es from Tmax and Tmin, Rso by eq. 37, Rnl by eq. 39, albedo 0.23; u2 held at 0.5 m/s
/// or more as FAO-56 advises (p. 63). For a month's mean day give its G (soil_heat.h).
DailyTerms fao56_daily_terms(double latitude, double elevation, double j, double tmax, double tmin,
                             double ea, double rs, double u2, double g = 0.0);

/// ETo [mm/day] of fao56_daily_terms().
double fao56_daily(double latitude, double elevation, double j, double tmax, double tmin, double ea,
                   double rs, double u2, double g = 0.0);

/// ETo [mm/day] for each element (see "Span forms" above).
void fao56_daily(std::span<const double> latitude, std::span<const double> elevation,
                 std::span<const double> j, std::span<const double> tmax,
                 std::span<const double> tmin, std::span<const double> ea,
                 std::span<const double> rs, std::span<const double> u2, std::span<double> et);

/// Every quantity of an hour's Penman-Monteith reference evapotranspiration, as computed.
struct HourlyTerms {
  double pressure;            ///< P [kPa], eq. 7
  double gamma;               ///< γ [kPa/°C], eq. 8
  double delta;               ///< Δ [kPa/°C] at the hour's mean temperature, eq. 13
  double es;                  ///< e°(Thr) [kPa], eq. 11
  double ea;                  ///< ea [kPa], as given
  double ra;                  ///< Ra [MJ m-2 hour-1], eq. 28 (sunlit part only)
  double rso;                 ///< Rso [MJ m-2 hour-1]
  double relative_radiation;  ///< Rs/Rso as used in Rnl (the night value at night)
  double rns;                 ///< Rns [MJ m-2 hour-1]
  double rnl;                 ///< Rnl [MJ m-2 hour-1]
  double rn;                  ///< Rn [MJ m-2 hour-1]
  double g;                   ///< G [MJ m-2 hour-1]
  double u2;                  ///< u2 [m/s] as used
  double et;                  ///< ETo (ETos, ETrs) [mm/hour]
  bool daylight;              ///< the hour counted as day for G (and ASCE's Cd)
  bool observed_cloudiness;   ///< Rs/Rso came from this hour's Rs (not the night value)
};

/// FAO-56 grass reference evapotranspiration of the hour whose midpoint is at standard clock
/// time t [hours] on day J (eq. 53): Cn = 37, Cd = 0.34, temperature T and ea of the hour, Ra by
/// eq. 28, Rso by eq. 37, Rnl with σ = 2.043e-10, G by eqs. 45 and 46. An hour is daylight when
/// any part of it is sunlit (Ra > 0). Rs/Rso is this hour's while the sun is up, and in an hour
/// wholly at night night_relative_radiation, which FAO-56 takes from the period 2-3 hours before
/// sunset (0.4-0.6 in humid climates, 0.7-0.8 in arid ones, p. 75); either is held to 0.3-1.0
/// (1 a clear sky, 0.3 a sky wholly overcast, p. 75), so that an hour at sunrise whose sensor
/// still reads 0 does not turn the longwave loss into a gain.
HourlyTerms fao56_hourly_terms(double latitude, double longitude, double timezone_longitude,
                               double elevation, double j, double t, double temperature, double ea,
                               double rs, double u2, double night_relative_radiation);

/// ETo [mm/hour] of fao56_hourly_terms().
double fao56_hourly(double latitude, double longitude, double timezone_longitude, double elevation,
                    double j, double t, double temperature, double ea, double rs, double u2,
                    double night_relative_radiation);

/// ETo [mm/hour] of consecutive hours of one station, in time order (see "Span forms"): the
/// night value of Rs/Rso is first night_relative_radiation, then the Rs/Rso of the last hour
/// whose midpoint solar time angle lay between ωs - 0.79 and ωs - 0.52 (2-3 hours before
/// sunset, FAO-56 p. 75).
void fao56_hourly(std::span<const double> latitude, std::span<const double> longitude,
                  std::span<const double> timezone_longitude, std::span<const double> elevation,
                  std::span<const double> j, std::span<const double> t,
                  std::span<const double> temperature, std::span<const double> ea,
                  std::span<const double> rs, std::span<const double> u2,
                  double night_relative_radiation, std::span<double> et);

/// The ASCE-EWRI standardized reference surfaces.
enum class Surface {
  short_crop,  ///< ETos, clipped grass 0.12 m tall
  tall_crop,   ///< ETrs, alfalfa 0.50 m tall
};

/// Clear-sky radiation Rso for the ASCE methods.
enum class ClearSky {
  elevation,           ///< ASCE-EWRI eq. 19: (0.75 + 2e-5 z) Ra, FAO-56's eq. 37
  pressure_and_water,  ///< ASCE-EWRI Appendix D (eqs. D.1-D.8): from P and precipitable water
};

/// Rso [MJ m-2 per day or hour] by ASCE-EWRI (2005) Appendix D: (KB + KD) Ra, with
/// KB = 0.98 exp[-0.00146 P / (Kt sin β) - 0.075 (W / sin β)^0.4], W = 0.14 ea P + 2.1 [mm],
/// KD = 0.35 - 0.36 KB for KB >= 0.15 and 0.18 + 0.82 KB below, Kt = 1 (clean air).
/// sin_beta is sin β, the sine of the sun's angle above the horizon: for a day sin β24 of
/// asce_daily_sun_sine(), for an hour that of the period's midpoint. It is held at 0.01 or more
/// (the formula has no meaning for the sun at the horizon).
double clear_sky_radiation_asce(double ra, double pressure, double ea, double sin_beta);

/// sin β24 of day J at latitude [deg], the daily-mean sine of the sun's angle weighted by
/// radiation (ASCE-EWRI eq. D.5): sin(0.85 + 0.3 φ sin(2π J / 365 - 1.39) - 0.42 φ^2).
double asce_daily_sun_sine(double latitude, double j);

/// ASCE-EWRI (2005) standardized reference evapotranspiration of day J: Cn = 900, Cd = 0.34
/// (short) or Cn = 1600, Cd = 0.38 (tall); G = 0; Δ = 2503 exp(17.27 T/(T + 237.3)) / (T +
/// 237.3)^2 at Tmean; Rnl with σ = 4.901e-9 and Rs/Rso limited to 0.3-1.0; Rso by `clear_sky`
/// (Appendix D by default, as the standard's reference computations do); u2 as given.
DailyTerms asce_daily_terms(Surface surface, double latitude, double elevation, double j,
                            double tmax, double tmin, double ea, double rs, double u2,
                            ClearSky clear_sky = ClearSky::pressure_and_water);

/// ETos or ETrs [mm/day] of asce_daily_terms().
double asce_daily(Surface surface, double latitude, double elevation, double j, double tmax,
                  double tmin, double ea, double rs, double u2,
                  ClearSky clear_sky = ClearSky::pressure_and_water);

/// ETos or ETrs [mm/day] for each element (see "Span forms").
void asce_daily(Surface surface, std::span<const double> latitude,
                std::span<const double> elevation, std::span<const double> j,
                std::span<const double> tmax, std::span<const double> tmin,
                std::span<const double> ea, std::span<const double> rs, std::span<const double> u2,
                std::span<double> et, ClearSky clear_sky = ClearSky::pressure_and_water);

/// ASCE-EWRI (2005) standardized reference evapotranspiration of the hour whose midpoint is at
/// standard clock time t on day J. Daytime is Rn > 0: Cn = 37, Cd = 0.24, G = 0.1 Rn (short) or
/// Cn = 66, Cd = 0.25, G = 0.04 Rn (tall); night-time Cd = 0.96, G = 0.5 Rn (short) or Cd = 1.7,
/// G = 0.2 Rn (tall). Ra by eq. 28 with Gsc = 4.92 MJ m-2 h-1; Rnl with σ = 2.042e-10; Rs/Rso
/// limited to 0.3-1.0 and this hour's while the sun's angle at the midpoint is at least 0.3 rad,
/// night_relative_radiation below that (the standard takes it from the last such hour).
HourlyTerms asce_hourly_terms(Surface surface, double latitude, double longitude,
                              double timezone_longitude, double elevation, double j, double t,
                              double temperature, double ea, double rs, double u2,
                              double night_relative_radiation,
                              ClearSky clear_sky = ClearSky::pressure_and_water);

/// ETos or ETrs [mm/hour] of asce_hourly_terms().
double asce_hourly(Surface surface, double latitude, double longitude, double timezone_longitude,
                   double elevation, double j, double t, double temperature, double ea, double rs,
                   double u2, double night_relative_radiation,
                   ClearSky clear_sky = ClearSky::pressure_and_water);

/// ETos or ETrs [mm/hour] of consecutive hours of one station, in time order (see "Span
/// forms"): the night value of Rs/Rso is first night_relative_radiation, then that of the last
/// hour whose sun angle at the midpoint was at least 0.3 rad.
void asce_hourly(Surface surface, std::span<const double> latitude,
                 std::span<const double> longitude, std::span<const double> timezone_longitude,
                 std::span<const double> elevation, std::span<const double> j,
                 std::span<const double> t, std::span<const double> temperature,
                 std::span<const double> ea, std::span<const double> rs, std::span<const double> u2,
                 double night_relative_radiation, std::span<double> et,
                 ClearSky clear_sky = ClearSky::pressure_and_water);

}  // namespace hydrokit::refet
