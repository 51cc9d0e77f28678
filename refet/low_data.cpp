// SPDX-License-Identifier: MIT
#include <hydrokit/refet/low_data.h>

#include "refet/daily.h"
#include "refet/formulas.h"
#include "refet/low_data_formulas.h"
#include "refet/spans.h"

namespace hydrokit::refet {

using namespace formulas;
using namespace low_data;

// Computes low-data evapotranspiration, each method in a scalar form for one day and a span form
// for a series. Both forms pass their inputs to the same formula helper, which is how a series can
// match the scalar results bit for bit. The helpers take a prepared sun state, a pressure or a
// full set of daily terms instead of raw site data. Span forms check their sizes first, then loop
// over the output.
double hargreaves_samani(double latitude, double j, double tmax, double tmin) {
  return hargreaves(sun(latitude, j), tmax, tmin);
}

double priestley_taylor(double latitude, double elevation, double j, double tmax, double tmin,
                        double ea, double rs, double alpha) {
  // The 2.0 and 0.0 fill the wind speed and soil heat flux arguments; the Priestley-Taylor formula
  // has no wind term, and G is 0 for a day.
  return priestley(daily::terms(daily::fao56, latitude, elevation, j, tmax, tmin, ea, rs, 2.0, 0.0),
                   alpha);
}

double makkink(double elevation, double tmax, double tmin, double rs, double c, double offset) {
  return makkink_of(pressure(elevation), tmax, tmin, rs, c, offset);
}

double oudin(double latitude, double j, double tmean) {
  return oudin_of(sun(latitude, j), tmean);
}

double hamon(double latitude, double j, double tmean, double k) {
  return hamon_of(sun(latitude, j), tmean, k);
}

void hargreaves_samani(std::span<const double> latitude, std::span<const double> j,
                       std::span<const double> tmax, std::span<const double> tmin,
                       std::span<double> et) {
  // The names bind by position, so their order must follow the braced list; with tmax and tmin
  // swapped the code would still compile. For 365 outputs, each input needs 365 values or 1.
  auto [lat, day, hi, lo] =
      spans::inputs("hargreaves_samani", et.size(),
                    {{"latitude", latitude}, {"j", j}, {"tmax", tmax}, {"tmin", tmin}});
  // Keeps its state between calls, one instance per thread, so concurrent calls do not share it.
  thread_local spans::Sky sky;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) et[i] = hargreaves(sky(lat[i], day[i]), hi[i], lo[i]);
}

void priestley_taylor(std::span<const double> latitude, std::span<const double> elevation,
                      std::span<const double> j, std::span<const double> tmax,
                      std::span<const double> tmin, std::span<const double> ea,
                      std::span<const double> rs, std::span<double> et, double alpha) {
  const double no_wind = 2.0;
  // Wind goes in as a span of size 1, common to every day, with the same 2.0 as the scalar form.
  daily::series("priestley_taylor", daily::fao56, latitude, elevation, j, tmax, tmin, ea, rs,
                {&no_wind, 1}, et,
                [alpha](const DailyTerms& day) { return priestley(day, alpha); });
}

void makkink(std::span<const double> elevation, std::span<const double> tmax,
             std::span<const double> tmin, std::span<const double> rs, std::span<double> et,
             double c, double offset) {
  auto [z, hi, lo, r] = spans::inputs(
      "makkink", et.size(), {{"elevation", elevation}, {"tmax", tmax}, {"tmin", tmin}, {"rs", rs}});
  thread_local spans::Elevation p;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) {
    // Elevation enters only through the pressure.
    et[i] = makkink_of(p(z[i]), hi[i], lo[i], r[i], c, offset);
  }
}

void oudin(std::span<const double> latitude, std::span<const double> j,
           std::span<const double> tmean, std::span<double> et) {
  auto [lat, day, t] =
      spans::inputs("oudin", et.size(), {{"latitude", latitude}, {"j", j}, {"tmean", tmean}});
  thread_local spans::Sky sky;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) et[i] = oudin_of(sky(lat[i], day[i]), t[i]);
}

void hamon(std::span<const double> latitude, std::span<const double> j,
           std::span<const double> tmean, std::span<double> et, double k) {
  auto [lat, day, t] =
      spans::inputs("hamon", et.size(), {{"latitude", latitude}, {"j", j}, {"tmean", tmean}});
  thread_local spans::Sky sky;  // see spans::Station
  for (std::size_t i = 0; i < et.size(); ++i) et[i] = hamon_of(sky(lat[i], day[i]), t[i], k);
}

}  // namespace hydrokit::refet
