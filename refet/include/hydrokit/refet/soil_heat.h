// SPDX-License-Identifier: MIT
// Soil heat flux G for evapotranspiration (Allen et al. 1998, FAO Irrigation and Drainage Paper
// 56, chapter 3). For a day or ten days beneath the reference surface G is small and FAO-56 takes
// it as 0 (eq. 42); the daily methods of reference_et.h do so.
#pragma once

namespace hydrokit::refet {

/// G [MJ m-2 day-1] of a month from the mean air temperatures [°C] of the previous and the next
/// month (FAO-56 eq. 43): 0.07 (T(i+1) - T(i-1)).
double soil_heat_flux_monthly(double t_previous, double t_next);

/// G [MJ m-2 day-1] of a month when the next month's temperature is not known, from the previous
/// and the current month (FAO-56 eq. 44): 0.14 (T(i) - T(i-1)).
double soil_heat_flux_monthly_from_current(double t_previous, double t_current);

/// G [MJ m-2 hour-1] beneath the grass reference for an hour's net radiation Rn (FAO-56 eqs. 45,
/// 46): 0.1 Rn in daylight, 0.5 Rn at night.
double soil_heat_flux_hourly(double rn, bool daylight);

}  // namespace hydrokit::refet
