// SPDX-License-Identifier: MIT
#include <hydrokit/refet/soil_heat.h>

namespace hydrokit::refet {

// Soil heat flux, from the monthly change of temperature or as a share of hourly net radiation.
double soil_heat_flux_monthly(double t_previous, double t_next) {
  return 0.07 * (t_next - t_previous);
}

double soil_heat_flux_monthly_from_current(double t_previous, double t_current) {
  // Twice 0.07, as the change spans one month, not two.
  return 0.14 * (t_current - t_previous);
}

double soil_heat_flux_hourly(double rn, bool daylight) {
  return (daylight ? 0.1 : 0.5) * rn;
}

}  // namespace hydrokit::refet
