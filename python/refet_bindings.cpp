// SPDX-License-Identifier: MIT
// Each refet_<routine>(arrays, options, threads) takes the arrays of its arguments as numpy gives
// them, of any shapes that broadcast together and of any dtype that widens exactly to float64
// (hydrokit/refet.py converts the others), and returns the routine's results over the broadcast
// shape: read where they lie, a block of elements at a time, split into shares run on threads of
// their own without the GIL (the results do not depend on it). The span forms run over each
// block as they are, the element-wise routines (every FAO-56 chapter 3 quantity) element by
// element. The hourly methods, whose night cloudiness runs from hour to hour, take a station's
// hours as one series: refet_<routine>(arrays, size, options, threads), one-dimensional float64
// arrays of `size` values or of one value for all, on one thread.
#include "python/refet_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

#include "python/elementwise.h"

namespace py = pybind11;

namespace hydrokit::python {
namespace {

using refet::ClearSky;
using refet::Surface;
using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Options = std::vector<double>;

template <std::size_t N>
using Inputs = std::array<std::span<const double>, N>;

// routine(inputs, out, options) over a series of `size` elements, on the calling thread.
// Everything a routine could refuse is checked first.
template <std::size_t N, std::size_t O, class Routine>
py::array_t<double> run_series(const char* name, const std::vector<Array>& arrays, std::size_t size,
                               const Options& options, int threads, const Routine& routine) {
  const std::string function = std::string("hydrokit.") + name;
  if (arrays.size() != N) {
    throw py::type_error(function + " takes " + std::to_string(N) + " arrays");
  }
  if (options.size() != O) {
    throw py::type_error(function + " takes " + std::to_string(O) + " options");
  }
  require_threads(name, threads);
  Inputs<N> inputs;
  for (std::size_t k = 0; k < N; ++k) {
    const auto n = static_cast<std::size_t>(arrays[k].size());
    if (n != size && n != 1) {
      throw py::value_error(function + ": an array of " + std::to_string(n) +
                            " values where the result has " + std::to_string(size));
    }
    inputs[k] = std::span<const double>(arrays[k].data(), n);
  }
  py::array_t<double> result(static_cast<py::ssize_t>(size));
  std::span<double> out(result.mutable_data(), size);
  py::gil_scoped_release unlocked;
  routine(inputs, out, options);
  return result;
}

// One double for each of a pack of indices.
template <std::size_t>
using Real = double;

// A span form over a block: its N inputs and its output, `count` values each.
template <std::size_t N, class Routine, class Indices = std::make_index_sequence<N>>
struct SpanBlock;

template <std::size_t N, class Routine, std::size_t... k>
struct SpanBlock<N, Routine, std::index_sequence<k...>> {
  Routine routine;
  Options options;

  void block(std::size_t count, const Real<k>*... in, double* out) const {
    const Inputs<N> part{std::span<const double>(in, count)...};
    routine(part, std::span<double>(out, count), options);
  }
};

// The names of a method's arrays in messages: they come from hydrokit/refet.py as the
// arguments of the method, in order.
template <std::size_t N>
std::array<const char*, N> argument_names() {
  static constexpr const char* names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  static_assert(N <= std::size(names));
  std::array<const char*, N> out{};
  for (std::size_t k = 0; k < N; ++k) out[k] = names[k];
  return out;
}

// m.refet_<name>(arrays, options, threads): `routine` element-wise over the broadcast of its N
// arrays, a block of elements at a time.
template <std::size_t N, std::size_t O, class Block, std::size_t... k>
void def_blocks(py::module_& m, const char* name, const Block& block, std::index_sequence<k...>) {
  m.def(("refet_" + std::string(name)).c_str(),
        [name, block](const py::list& arrays, const Options& options, int threads) {
          const std::string function = std::string("hydrokit.") + name;
          if (arrays.size() != N) {
            throw py::type_error(function + " takes " + std::to_string(N) + " arrays");
          }
          if (options.size() != O) {
            throw py::type_error(function + " takes " + std::to_string(O) + " options");
          }
          Block with_options = block;
          with_options.options = options;
          const std::array<py::handle, N> values{arrays[k]...};
          return elementwise<double, Real<k>...>(name, argument_names<N>(), values, threads,
                                                 with_options);
        },
        py::arg("arrays"), py::arg("options"), py::arg("threads"));
}

// m.refet_<name>: a routine over spans of N inputs with O options; one that runs a series takes
// its whole series at once, on one thread.
template <std::size_t N, std::size_t O = 0, class Routine>
void def_spans(py::module_& m, const char* name, bool threaded, Routine routine) {
  if (threaded) {
    def_blocks<N, O>(m, name, SpanBlock<N, Routine>{routine, {}}, std::make_index_sequence<N>{});
    return;
  }
  m.def(("refet_" + std::string(name)).c_str(),
        [name, routine](const std::vector<Array>& arrays, std::size_t size, const Options& options,
                        int threads) {
          return run_series<N, O>(name, arrays, size, options, threads, routine);
        },
        py::arg("arrays"), py::arg("size"), py::arg("options"), py::arg("threads"));
}

// An element-wise routine of N doubles, over blocks of its broadcast arguments.
template <class... A>
void def_each(py::module_& m, const char* name, double (*f)(A...)) {
  struct Each : EachElement<double, A...> {
    Options options;
  };
  def_blocks<sizeof...(A), 0>(m, name, Each{{f}, {}}, std::index_sequence_for<A...>{});
}

Surface surface_of(double code) {
  return code == 0 ? Surface::short_crop : Surface::tall_crop;
}
ClearSky clear_sky_of(double code) {
  return code == 0 ? ClearSky::pressure_and_water : ClearSky::elevation;
}

}  // namespace

void register_refet(py::module_& m) {
  namespace r = refet;
  // Chapter 3's quantities, element by element; their arguments in the order of the routine's.
  def_each(m, "atmospheric_pressure", r::atmospheric_pressure);
  def_each(m, "psychrometric_constant", r::psychrometric_constant);
  def_each(m, "saturation_vapour_pressure", r::saturation_vapour_pressure);
  def_each(m, "mean_saturation_vapour_pressure", r::mean_saturation_vapour_pressure);
  def_each(m, "vapour_pressure_slope", r::vapour_pressure_slope);
  def_each(m, "actual_vapour_pressure_from_dewpoint", r::actual_vapour_pressure_from_dewpoint);
  def_each(m, "actual_vapour_pressure_from_psychrometer",
           r::actual_vapour_pressure_from_psychrometer);
  def_each(m, "actual_vapour_pressure_from_rh", r::actual_vapour_pressure_from_rh);
  def_each(m, "actual_vapour_pressure_from_rh_max", r::actual_vapour_pressure_from_rh_max);
  def_each(m, "actual_vapour_pressure_from_rh_mean", r::actual_vapour_pressure_from_rh_mean);
  def_each(m, "actual_vapour_pressure_hourly", r::actual_vapour_pressure_hourly);
  def_each(m, "actual_vapour_pressure_from_tmin", r::actual_vapour_pressure_from_tmin);
  def_each(m, "wind_speed_at_2m", r::wind_speed_at_2m);
  def_each(m, "latitude_radians", r::latitude_radians);
  def_each(m, "inverse_relative_distance", r::inverse_relative_distance);
  def_each(m, "solar_declination", r::solar_declination);
  def_each(m, "sunset_hour_angle", r::sunset_hour_angle);
  def_each(m, "extraterrestrial_radiation", r::extraterrestrial_radiation);
  def_each(m, "daylight_hours", r::daylight_hours);
  def_each(m, "seasonal_correction", r::seasonal_correction);
  def_each(m, "solar_time_angle", r::solar_time_angle);
  def_each(m, "extraterrestrial_radiation_period", r::extraterrestrial_radiation_period);
  def_each(m, "solar_radiation_from_sunshine", r::solar_radiation_from_sunshine);
  def_each(m, "solar_radiation_from_temperature_range", r::solar_radiation_from_temperature_range);
  def_each(m, "clear_sky_radiation", r::clear_sky_radiation);
  def_each(m, "clear_sky_radiation_from_elevation", r::clear_sky_radiation_from_elevation);
  def_each(m, "net_shortwave_radiation", r::net_shortwave_radiation);
  def_each(m, "net_longwave_radiation", r::net_longwave_radiation);
  def_each(m, "net_longwave_radiation_hourly", r::net_longwave_radiation_hourly);
  def_each(m, "net_radiation", r::net_radiation);
  def_each(m, "soil_heat_flux_monthly", r::soil_heat_flux_monthly);
  def_each(m, "soil_heat_flux_monthly_from_current", r::soil_heat_flux_monthly_from_current);
  def_each(m, "penman_monteith", r::penman_monteith);
  def_each(m, "clear_sky_radiation_asce", r::clear_sky_radiation_asce);
  def_each(m, "asce_daily_sun_sine", r::asce_daily_sun_sine);
  def_spans<2>(m, "soil_heat_flux_hourly", true,
               [](const Inputs<2>& in, std::span<double> out, const Options&) {
                 for (std::size_t i = 0; i < out.size(); ++i) {
                   out[i] = r::soil_heat_flux_hourly(in[0][i], in[1][i] != 0);
                 }
               });

  // The methods' span forms. Options: surface (0 short, 1 tall), clear sky (0 from pressure and
  // water, 1 from elevation), the night's Rs/Rso, a method's constants.
  def_spans<8>(m, "fao56_daily", true,
               [](const Inputs<8>& i, std::span<double> out, const Options&) {
                 r::fao56_daily(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], out);
               });
  def_spans<8, 2>(m, "asce_daily", true,
                  [](const Inputs<8>& i, std::span<double> out, const Options& o) {
                    r::asce_daily(surface_of(o[0]), i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7],
                                  out, clear_sky_of(o[1]));
                  });
  def_spans<10, 1>(
      m, "fao56_hourly", false, [](const Inputs<10>& i, std::span<double> out, const Options& o) {
        r::fao56_hourly(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], o[0], out);
      });
  def_spans<10, 3>(m, "asce_hourly", false,
                   [](const Inputs<10>& i, std::span<double> out, const Options& o) {
                     r::asce_hourly(surface_of(o[0]), i[0], i[1], i[2], i[3], i[4], i[5], i[6],
                                    i[7], i[8], i[9], o[2], out, clear_sky_of(o[1]));
                   });
  def_spans<4>(m, "hargreaves_samani", true,
               [](const Inputs<4>& i, std::span<double> out, const Options&) {
                 r::hargreaves_samani(i[0], i[1], i[2], i[3], out);
               });
  def_spans<7, 1>(m, "priestley_taylor", true,
                  [](const Inputs<7>& i, std::span<double> out, const Options& o) {
                    r::priestley_taylor(i[0], i[1], i[2], i[3], i[4], i[5], i[6], out, o[0]);
                  });
  def_spans<4, 2>(m, "makkink", true,
                  [](const Inputs<4>& i, std::span<double> out, const Options& o) {
                    r::makkink(i[0], i[1], i[2], i[3], out, o[0], o[1]);
                  });
  def_spans<3>(m, "oudin", true, [](const Inputs<3>& i, std::span<double> out, const Options&) {
    r::oudin(i[0], i[1], i[2], out);
  });
  def_spans<3, 1>(m, "hamon", true,
                  [](const Inputs<3>& i, std::span<double> out, const Options& o) {
                    r::hamon(i[0], i[1], i[2], out, o[0]);
                  });
}

}  // namespace hydrokit::python
