// SPDX-License-Identifier: MIT
// FAO-56 Examples 2-20: every printed number recomputed from the example's raw inputs (the
// problem statement: latitudes in degrees and minutes, dates, the weather) by the refet routines.
#include <cmath>
#include <map>
#include <string>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/math/functions.h>
#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

#include "validation/fao56.h"

namespace hydrokit::validation::fao56 {
namespace {

using namespace refet;

constexpr double pi = 3.141592653589793;

// FAO-56's examples give dates without a year; each is in a common year (3 September is day
// 246, Example 8).
double j_of(int month, int day) {
  // 2001 serves as the common year; another one would give the same day numbers. 15 April is 31 +
  // 28 + 31 + 15 = 105.
  return calendar::doy(2001, month, day);
}

// Minutes are added, so a southern or western angle is negated as a whole: -degrees(22, 54) is
// -22.9, while degrees(-22, 54) would be -21.1.
double degrees(double d, double minutes) {
  return d + minutes / 60;
}

// The factors of eq. 39, as net_longwave_radiation() forms them from these.
double sigma_t4(double t) {
  // Goes through the library's routine and not a constant written here, so the comparison covers
  // the Stefan-Boltzmann constant the routine uses. Vapour pressure 0 and Rs = Rso reduce the
  // other factors to 0.34 and 1.
  return net_longwave_radiation(t, t, 0, 1, 1) / 0.34;
}
double humidity_factor(double ea) {
  // sigma T^4 cancels, so the 20 °C is arbitrary as long as both calls use it. For ea = 2.1 this
  // leaves 0.34 - 0.14 * sqrt(2.1), about 0.137.
  return net_longwave_radiation(20, 20, ea, 1, 1) / sigma_t4(20);
}
double cloudiness_factor(double ratio) {
  // Written out here, unlike the other two factors, so it has to stay in step with the library's
  // eq. 39. A ratio of 1 gives 1 and 0.5 gives 0.325.
  return 1.35 * ratio - 0.35;
}
double sigma_t4_hourly(double t) {
  return net_longwave_radiation_hourly(t, 0, 1) / 0.34;
}

// The weightings and terms of eq. 6 (cn = 900) and eq. 53 (cn = 37), as penman_monteith()
// combines them.
struct Weights {
  // one_plus is 1 + 0.34 u2, w_rad and w_aero are the shares of the radiation and aerodynamic
  // terms, and k_aero is the factor on the vapour pressure deficit.
  double one_plus, w_rad, w_aero, k_aero;
};
// The two weights add up to less than 1 when there is wind, because the denominator holds gamma
// times one_plus. For u2 = 2, t = 30.2 and cn = 900, one_plus is 1.68 and k_aero is 900 / 303.2 *
// 2, about 5.94.
Weights weights(double delta, double gamma, double t, double u2, double cn) {
  double one_plus = 1 + 0.34 * u2;
  double denominator = delta + gamma * one_plus;
  return {one_plus, delta / denominator, gamma / denominator, cn / (t + 273) * u2};
}

// Stores the values that the daily examples have in common under the prefix ex. The caller passes
// the same rs, tmax and tmin it gave to fao56_daily_terms(), or the ratios and factors formed here
// would not belong to t. Keys that the CSV doesn't list are never looked up, so storing too many
// does no harm.
void daily_pm(Values& v, const std::string& ex, const DailyTerms& t, double lat_deg, double j,
              double n_over_n, double n_hours, double tmax, double tmin, double rs) {
  Weights w = weights(t.delta, t.gamma, t.tmean, t.u2, 900);
  v[ex + "/Tmean"] = t.tmean;
  v[ex + "/Delta"] = t.delta;
  v[ex + "/P"] = t.pressure;
  v[ex + "/gamma"] = t.gamma;
  v[ex + "/1+0.34u2"] = w.one_plus;
  v[ex + "/w_rad"] = w.w_rad;
  v[ex + "/w_aero"] = w.w_aero;
  v[ex + "/k_aero"] = w.k_aero;
  v[ex + "/e0(Tmax)"] = saturation_vapour_pressure(tmax);
  v[ex + "/e0(Tmin)"] = saturation_vapour_pressure(tmin);
  v[ex + "/es"] = t.es;
  v[ex + "/es-ea"] = t.es - t.ea;
  v[ex + "/J"] = j;
  // The "#2" follows the numbering in fao56_examples(), where an input row with the same symbol
  // takes the plain key.
  v[ex + "/lat_deg#2"] = lat_deg;
  v[ex + "/Ra"] = t.ra;
  v[ex + "/N"] = n_hours;
  v[ex + "/n/N"] = n_over_n;
  v[ex + "/Rs"] = rs;
  v[ex + "/Rso"] = t.rso;
  v[ex + "/Rs/Rso"] = rs / t.rso;
  v[ex + "/Rns"] = t.rns;
  // Eq. 39 converts to kelvin with 273.16, whereas weights() uses the 273 of eq. 6.
  v[ex + "/Tmax_K"] = tmax + 273.16;
  v[ex + "/Tmin_K"] = tmin + 273.16;
  v[ex + "/sigmaTmax4"] = sigma_t4(tmax);
  v[ex + "/sigmaTmin4"] = sigma_t4(tmin);
  // The mean of the two fourth powers, not the fourth power of the mean temperature, which would
  // be smaller.
  v[ex + "/sigmaT4_mean"] = (sigma_t4(tmax) + sigma_t4(tmin)) / 2;
  v[ex + "/f_ea"] = humidity_factor(t.ea);
  v[ex + "/f_cd"] = cloudiness_factor(rs / t.rso);
  v[ex + "/Rnl"] = t.rnl;
  v[ex + "/Rn"] = t.rn;
  v[ex + "/G"] = t.g;
  v[ex + "/Rn-G"] = t.rn - t.g;
  // 0.408 is 1 / 2.45, which turns MJ per square metre into millimetres of evaporated water.
  v[ex + "/0.408(Rn-G)"] = 0.408 * (t.rn - t.g);
  // This and the aerodynamic term below are the two parts of eq. 6, which add up to ETo.
  v[ex + "/ETo_rad"] = w.w_rad * (0.408 * (t.rn - t.g));
  v[ex + "/ETo_aero"] = w.w_aero * w.k_aero * (t.es - t.ea);
  v[ex + "/ETo"] = t.et;
  v[ex + "/ETo#2"] = t.et;
}

}  // namespace

// Each example fills its own keys from the problem's inputs, and intermediate values are passed on
// unrounded. A key has to match the CSV's example, symbol and occurrence exactly, or the row is
// reported as not computed.
Values raw() {
  Values v;
  // Example 2: pressure and γ at 1800 m.
  v["Ex2/P"] = atmospheric_pressure(1800);
  v["Ex2/gamma"] = psychrometric_constant(atmospheric_pressure(1800));
  // Example 3: es from Tmax 24.5 and Tmin 15 °C.
  v["Ex3/e0(Tmax)"] = saturation_vapour_pressure(24.5);
  v["Ex3/e0(Tmin)"] = saturation_vapour_pressure(15);
  v["Ex3/es"] = mean_saturation_vapour_pressure(24.5, 15);
  // e0 at the mean of 19.75 °C, which is lower than es, the mean of the two e0 values, because the
  // curve bends upwards.
  v["Ex3/e0(Tmean)"] = saturation_vapour_pressure((24.5 + 15) / 2);
  // Example 4: ea from a ventilated psychrometer at 1200 m, Tdry 25.6, Twet 19.5 °C.
  v["Ex4/P"] = atmospheric_pressure(1200);
  v["Ex4/e0(Twet)"] = saturation_vapour_pressure(19.5);
  // With a wet-bulb depression of 1 °C and a pressure of 1 kPa, the routine returns e0(0) minus
  // the psychrometer coefficient, so the difference is the coefficient itself.
  v["Ex4/apsy"] = saturation_vapour_pressure(0) - actual_vapour_pressure_from_psychrometer(1, 0, 1);
  v["Ex4/ea"] = actual_vapour_pressure_from_psychrometer(25.6, 19.5, atmospheric_pressure(1200));
  // Example 5: ea from Tmin 18, Tmax 25 °C, RHmax 82 and RHmin 54 %.
  v["Ex5/e0(Tmin)"] = saturation_vapour_pressure(18);
  v["Ex5/e0(Tmax)"] = saturation_vapour_pressure(25);
  v["Ex5/ea"] = actual_vapour_pressure_from_rh(25, 18, 82, 54);
  // Dividing by 2.0 keeps the mean humidity in floating point; here it is 68.
  v["Ex5/ea#2"] = actual_vapour_pressure_from_rh_mean(25, 18, (82 + 54) / 2.0);
  // Example 6: the deficit of Example 5.
  v["Ex6/es-ea"] =
      mean_saturation_vapour_pressure(25, 18) - actual_vapour_pressure_from_rh(25, 18, 82, 54);
  // Example 7: latitudes of Bangkok (13°44' N) and Rio de Janeiro (22°54' S).
  v["Ex7/lat_deg"] = degrees(13, 44);
  v["Ex7/phi"] = latitude_radians(degrees(13, 44));
  v["Ex7/lat_deg#2"] = -degrees(22, 54);
  v["Ex7/phi#2"] = latitude_radians(-degrees(22, 54));
  // Examples 8 and 9: Ra and N on 3 September at 20° S.
  {
    double phi = latitude_radians(-20), j = j_of(9, 3), delta = solar_declination(j);
    v["Ex8/phi"] = phi;
    v["Ex8/J"] = j;
    v["Ex8/dr"] = inverse_relative_distance(j);
    v["Ex8/delta"] = delta;
    v["Ex8/omega_s"] = sunset_hour_angle(phi, delta);
    v["Ex8/sinphi_sindelta"] = math::sin(phi) * math::sin(delta);
    v["Ex8/cosphi_cosdelta"] = math::cos(phi) * math::cos(delta);
    v["Ex8/Ra"] = extraterrestrial_radiation(-20, j);
    v["Ex8/Ra_mm"] = 0.408 * extraterrestrial_radiation(-20, j);
    v["Ex9/N"] = daylight_hours(-20, j);
    // 24 * 60 is a whole 1440 and the division by pi is done in floating point, giving about
    // 37.59.
    v["Box9/k_Ra"] = 24 * 60 / pi * 0.0820;
  }
  // Examples 10-12: Rs, Rnl and Rn in May at Rio de Janeiro from 220 hours of sunshine.
  {
    double lat = -degrees(22, 54), j = j_of(5, 15);
    double ra = extraterrestrial_radiation(lat, j), n_hours = daylight_hours(lat, j);
    // 220.0 and not 220, because integer division by 31 would give 7 hours a day instead of about
    // 7.10.
    double n = 220.0 / 31, rs = solar_radiation_from_sunshine(n, n_hours, ra);
    double rso = clear_sky_radiation(ra), rnl = net_longwave_radiation(25.1, 19.1, 2.1, rs, rso);
    v["Ex10/phi"] = latitude_radians(lat);
    v["Ex10/J"] = j;
    v["Ex10/Ra"] = ra;
    v["Ex10/N"] = n_hours;
    v["Ex10/n"] = n;
    v["Ex10/Rs/Ra"] = rs / ra;
    v["Ex10/Rs"] = rs;
    v["Ex10/Rs_mm"] = 0.408 * rs;
    v["Ex11/Rs"] = rs;
    v["Ex11/Rso"] = rso;
    // At -273.16 + 1 °C the absolute temperature is 1 K, so sigma T^4 is sigma itself.
    v["Ex11/sigma"] = sigma_t4(-273.16 + 1) * 1;
    v["Ex11/Tmax_K"] = 25.1 + 273.16;
    v["Ex11/sigmaTmax4"] = sigma_t4(25.1);
    v["Ex11/Tmin_K"] = 19.1 + 273.16;
    v["Ex11/sigmaTmin4"] = sigma_t4(19.1);
    v["Ex11/f_ea"] = humidity_factor(2.1);
    v["Ex11/Rs/Rso"] = rs / rso;
    v["Ex11/f_cd"] = cloudiness_factor(rs / rso);
    v["Ex11/Rnl"] = rnl;
    v["Ex11/Rnl_mm"] = 0.408 * rnl;
    double rns = net_shortwave_radiation(rs);
    v["Ex12/Rns"] = rns;
    v["Ex12/Rnl"] = rnl;
    v["Ex12/Rn"] = net_radiation(rns, rnl);
    v["Ex12/Rn_mm"] = 0.408 * net_radiation(rns, rnl);
  }
  // Example 13: G of April at Algiers.
  v["Ex13/G_month"] = soil_heat_flux_monthly(14.1, 18.8);
  v["Ex13/G_mm"] = 0.408 * soil_heat_flux_monthly(14.1, 18.8);
  // Example 14: 3.2 m/s at 10 m.
  v["Ex14/k_u2"] = wind_speed_at_2m(1, 10);
  v["Ex14/u2"] = wind_speed_at_2m(3.2, 10);
  // Example 15: Rs from the temperature range, Lyon in July.
  {
    double lat = degrees(45, 43), j = j_of(7, 15), ra = extraterrestrial_radiation(lat, j);
    // Called without a coefficient, so the routine's default applies; Example 16 passes
    // krs_coastal instead.
    double rs = solar_radiation_from_temperature_range(26.6, 14.8, ra);
    v["Ex15/lat_deg"] = lat;
    v["Ex15/phi"] = latitude_radians(lat);
    v["Ex15/J"] = j;
    v["Ex15/Ra"] = ra;
    v["Ex15/Rs/Ra"] = rs / ra;
    v["Ex15/Rs"] = rs;
    v["Ex15/Rs_mm"] = 0.408 * rs;
  }
  // Example 16: Rn at coastal Bangkok in April.
  {
    double lat = degrees(13, 44), j = j_of(4, 15), ra = extraterrestrial_radiation(lat, j);
    double rs = solar_radiation_from_temperature_range(34.8, 25.6, ra, krs_coastal);
    double rso = clear_sky_radiation(ra), rns = net_shortwave_radiation(rs);
    double rnl = net_longwave_radiation(34.8, 25.6, 2.85, rs, rso);
    v["Ex16/lat_deg"] = lat;
    v["Ex16/phi"] = latitude_radians(lat);
    v["Ex16/J"] = j;
    v["Ex16/Ra"] = ra;
    v["Ex16/kRs"] = krs_coastal;
    v["Ex16/Tmax-Tmin"] = 34.8 - 25.6;
    v["Ex16/Rs"] = rs;
    v["Ex16/Rso"] = rso;
    v["Ex16/Rns"] = rns;
    v["Ex16/sigmaTmax4"] = sigma_t4(34.8);
    v["Ex16/sigmaTmin4"] = sigma_t4(25.6);
    v["Ex16/sigmaT4_mean"] = (sigma_t4(34.8) + sigma_t4(25.6)) / 2;
    v["Ex16/f_ea"] = humidity_factor(2.85);
    v["Ex16/Rs/Rso"] = rs / rso;
    v["Ex16/f_cd"] = cloudiness_factor(rs / rso);
    v["Ex16/Rnl"] = rnl;
    v["Ex16/Rn"] = net_radiation(rns, rnl);
    v["Ex16/Rn_mm"] = 0.408 * net_radiation(rns, rnl);
  }
  // Example 17: ETo of April's mean day at Bangkok, with the month's G.
  {
    double lat = degrees(13, 44), j = j_of(4, 15), n_hours = daylight_hours(lat, j);
    double rs = solar_radiation_from_sunshine(8.5, n_hours, extraterrestrial_radiation(lat, j));
    // The 2 after the latitude is the altitude in metres and the 2 after rs the wind speed in m/s.
    // The last argument is the soil heat flux from the previous and the current month's mean
    // temperature.
    DailyTerms t = fao56_daily_terms(lat, 2, j, 34.8, 25.6, 2.85, rs, 2,
                                     soil_heat_flux_monthly_from_current(29.2, 30.2));
    daily_pm(v, "Ex17", t, lat, j, 8.5 / n_hours, n_hours, 34.8, 25.6, rs);
  }
  // Example 18: ETo of 6 July at Uccle, wind 10 km/h at 10 m, RHmax and RHmin.
  {
    double lat = degrees(50, 48), j = j_of(7, 6), n_hours = daylight_hours(lat, j);
    double rs = solar_radiation_from_sunshine(9.25, n_hours, extraterrestrial_radiation(lat, j));
    // 10 km/h is 10 / 3.6, about 2.78 m/s, and is then brought from 10 m down to 2 m.
    double u2 = wind_speed_at_2m(10 / 3.6, 10);
    double ea = actual_vapour_pressure_from_rh(21.5, 12.3, 84, 63);
    DailyTerms t = fao56_daily_terms(lat, 100, j, 21.5, 12.3, ea, rs, u2);
    daily_pm(v, "Ex18", t, lat, j, 9.25 / n_hours, n_hours, 21.5, 12.3, rs);
    v["Ex18/uz#2"] = 10 / 3.6;
    v["Ex18/k_u2"] = wind_speed_at_2m(1, 10);
    v["Ex18/u2"] = u2;
    v["Ex18/ea"] = ea;
  }
  // Example 19: two hours of 1 October at N'Diaye, 16°13' N, 16°15' W; the time zone's
  // longitude as printed (15° W).
  {
    // West is negative for both the longitude and the time zone's meridian; their signs have to
    // agree, since the solar time depends on the difference.
    double lat = degrees(16, 13), lon = -degrees(16, 15), tz = -15, j = j_of(10, 1);
    // t is the middle of the hour, so 2.5 stands for 2:00 to 3:00. suffix selects the plain key
    // for the first hour and "#2" for the second.
    struct Hour {
      const char* suffix;
      double t, temperature, rh, u2, rs;
    };
    for (Hour h : {Hour{"", 2.5, 28, 90, 1.9, 0}, Hour{"#2", 14.5, 38, 52, 3.3, 2.450}}) {
      std::string s = h.suffix;
      double ea = actual_vapour_pressure_hourly(h.temperature, h.rh);
      HourlyTerms t =
          fao56_hourly_terms(lat, lon, tz, 8, j, h.t, h.temperature, ea, h.rs, h.u2, 0.8);
      // 37 is the hourly constant in place of the daily 900, and the hour's own temperature
      // replaces the daily mean.
      Weights w = weights(t.delta, t.gamma, h.temperature, t.u2, 37);
      double omega = solar_time_angle(h.t, lon, tz, j);
      v["Ex19/Delta" + s] = t.delta;
      v["Ex19/e0(Thr)" + s] = t.es;
      v["Ex19/ea" + s] = ea;
      v["Ex19/es-ea" + s] = t.es - ea;
      v["Ex19/omega" + s] = omega;
      v["Ex19/Ra" + s] = t.ra;
      v["Ex19/Rso" + s] = t.rso;
      v["Ex19/Rns" + s] = t.rns;
      v["Ex19/sigmaT4" + s] = sigma_t4_hourly(h.temperature);
      v["Ex19/f_ea" + s] = humidity_factor(ea);
      // The ratio comes from the hourly terms and is not formed as rs / rso, a quotient that means
      // nothing at night, when rs is 0.
      v["Ex19/f_cd" + s] = cloudiness_factor(t.relative_radiation);
      v["Ex19/Rnl" + s] = t.rnl;
      v["Ex19/Rn" + s] = t.rn;
      v["Ex19/G" + s] = t.g;
      v["Ex19/Rn-G" + s] = t.rn - t.g;
      v["Ex19/0.408(Rn-G)" + s] = 0.408 * (t.rn - t.g);
      v["Ex19/ETo_rad" + s] = w.w_rad * (0.408 * (t.rn - t.g));
      v["Ex19/ETo_aero" + s] = w.w_aero * w.k_aero * (t.es - ea);
      v["Ex19/ETo" + s] = t.et;
      // The sun moves pi / 12 in an hour, so the hour begins and ends pi / 24 either side of its
      // middle. gamma depends on the altitude alone, so taking it from the first hour is enough.
      if (s == "#2") {
        v["Ex19/omega1"] = omega - pi / 24;
        v["Ex19/omega2"] = omega + pi / 24;
        v["Ex19/Rs/Rso#2"] = t.relative_radiation;
      } else {
        v["Ex19/gamma"] = t.gamma;
      }
    }
    v["Ex19/J"] = j;
    v["Ex19/lat_deg#2"] = lat;
    v["Ex19/phi"] = latitude_radians(lat);
    v["Ex19/dr"] = inverse_relative_distance(j);
    v["Ex19/delta"] = solar_declination(j);
    // j is a double, so nothing is truncated: 1 October is day 274, and 2 pi * 193 / 364 is about
    // 3.33.
    v["Ex19/b"] = 2 * pi * (j - 81) / 364;
    v["Ex19/Sc"] = seasonal_correction(j);
    v["Ex19/sigma_hr"] = sigma_t4_hourly(-273.16 + 1);
  }
  // Example 20: ETo near Lyon in July from temperatures alone.
  {
    double lat = degrees(45, 43), j = j_of(7, 15), ra = extraterrestrial_radiation(lat, j);
    double rs = solar_radiation_from_temperature_range(26.6, 14.8, ra);
    // Without humidity data the air is taken as saturated at Tmin, which is why RHmax below comes
    // out as 100.
    double ea = actual_vapour_pressure_from_tmin(14.8);
    DailyTerms t = fao56_daily_terms(lat, 200, j, 26.6, 14.8, ea, rs, 2);
    // The 0 is n/N: this example has no sunshine hours, and rs comes from the temperature range.
    daily_pm(v, "Ex20", t, lat, j, 0, daylight_hours(lat, j), 26.6, 14.8, rs);
    v["Ex20/ea"] = ea;
    v["Ex20/RHmax"] = 100 * ea / saturation_vapour_pressure(14.8);
    v["Ex20/RHmin"] = 100 * ea / saturation_vapour_pressure(26.6);
    // Reads back the two entries just stored, so it has to follow them; operator[] would create a
    // missing one as 0.
    v["Ex20/RHmean"] = (v["Ex20/RHmax"] + v["Ex20/RHmin"]) / 2;
    v["Ex20/Rs/Ra"] = rs / ra;
    v["Ex20/Rs"] = rs;
    v["Ex20/lat_deg#2"] = lat;
    // The same day with wind of 1 m/s, and of 3 m/s on the next line, to set beside the 2 m/s used
    // above.
    v["Ex20/ETo#3"] = fao56_daily(lat, 200, j, 26.6, 14.8, ea, rs, 1);
    v["Ex20/ETo#4"] = fao56_daily(lat, 200, j, 26.6, 14.8, ea, rs, 3);
    v["Ex20/ETo_HG"] = hargreaves_samani(lat, j, 26.6, 14.8);
  }
  return v;
}

}  // namespace hydrokit::validation::fao56
