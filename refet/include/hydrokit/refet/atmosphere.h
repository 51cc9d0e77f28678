// SPDX-License-Identifier: MIT
// The air's state for evapotranspiration (Allen et al. 1998, FAO Irrigation and Drainage Paper
// 56, chapter 3): pressure, psychrometric constant, vapour pressures, and wind at 2 m.
//
// Units as FAO-56 prints them: temperature T in °C, pressure and vapour pressure in kPa,
// relative humidity RH in percent, elevation and heights in metres, wind in m/s. Every function
// is pure; a NaN argument gives NaN, and arguments outside a formula's physical range give what
// the formula gives (documented where it is not obvious).
#pragma once

namespace hydrokit::refet {

/// P [kPa], atmospheric pressure at elevation z [m] above sea level (FAO-56 eq. 7):
/// 101.3 ((293 - 0.0065 z) / 293)^5.26.
double atmospheric_pressure(double z);

/// γ [kPa/°C], psychrometric constant at pressure P [kPa] (FAO-56 eq. 8): 0.665e-3 P.
double psychrometric_constant(double pressure);

/// e°(T) [kPa], saturation vapour pressure at air temperature T [°C] (FAO-56 eq. 11):
/// 0.6108 exp(17.27 T / (T + 237.3)).
double saturation_vapour_pressure(double t);

/// es [kPa], mean saturation vapour pressure of a day, (e°(Tmax) + e°(Tmin)) / 2 (FAO-56 eq. 12).
double mean_saturation_vapour_pressure(double tmax, double tmin);

/// Δ [kPa/°C], slope of the saturation vapour pressure curve at T [°C] (FAO-56 eq. 13):
/// 4098 e°(T) / (T + 237.3)^2, with e°(T) of eq. 11.
double vapour_pressure_slope(double t);

/// ea [kPa], actual vapour pressure from the dewpoint Tdew [°C], e°(Tdew) (FAO-56 eq. 14).
double actual_vapour_pressure_from_dewpoint(double tdew);

/// ea [kPa] from a psychrometer (FAO-56 eqs. 15, 16): e°(Twet) - γpsy (Tdry - Twet), with
/// γpsy = apsy P; apsy [1/°C] is 0.000662 for a ventilated (Asmann) psychrometer, 0.000800 for a
/// naturally ventilated one and 0.001200 for one indoors.
double actual_vapour_pressure_from_psychrometer(double tdry, double twet, double pressure,
                                                double apsy = 0.000662);

/// ea [kPa] from the day's RHmax and RHmin [%] (FAO-56 eq. 17):
/// (e°(Tmin) RHmax/100 + e°(Tmax) RHmin/100) / 2.
double actual_vapour_pressure_from_rh(double tmax, double tmin, double rh_max, double rh_min);

/// ea [kPa] from RHmax [%] alone (FAO-56 eq. 18): e°(Tmin) RHmax/100.
double actual_vapour_pressure_from_rh_max(double tmin, double rh_max);

/// ea [kPa] from the day's mean relative humidity RHmean [%] (FAO-56 eq. 19):
/// RHmean/100 (e°(Tmax) + e°(Tmin)) / 2.
double actual_vapour_pressure_from_rh_mean(double tmax, double tmin, double rh_mean);

/// ea [kPa] of an hour from its mean temperature Thr [°C] and relative humidity RHhr [%]
/// (FAO-56 eq. 54): e°(Thr) RHhr/100.
double actual_vapour_pressure_hourly(double t, double rh);

/// ea [kPa] when humidity is missing: the dewpoint taken as Tmin - dewpoint_depression [°C]
/// (FAO-56 eq. 48; the depression is 0 in humid climates, 2-3 °C in arid ones, Annex 6). eq. 48
/// prints 0.611 where eq. 11 prints 0.6108: this is e°(Tdew) of eq. 11, so that with no
/// depression ea is exactly e°(Tmin) and never exceeds the es of eq. 12.
double actual_vapour_pressure_from_tmin(double tmin, double dewpoint_depression = 0.0);

/// u2 [m/s], wind speed at 2 m above the ground from uz [m/s] measured at height z [m]
/// (FAO-56 eq. 47): uz 4.87 / ln(67.8 z - 5.42). Heights where 67.8 z - 5.42 <= 1 (z below
/// 0.095 m) have no logarithmic profile: NaN.
double wind_speed_at_2m(double uz, double z);

}  // namespace hydrokit::refet
