// SPDX-License-Identifier: MIT
// The routines of the toolkit as the Python extension hydrokit._hydrokit: numpy arrays in,
// numpy arrays out, every value the bits of the C++ routine. The package hydrokit (the Python
// files beside this one) gives the functions their signatures, documentation and named results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/covstat/covstat.h>
#include <hydrokit/linfit/linfit.h>
#include <hydrokit/monpet/monthly_pet.h>
#include <hydrokit/movavg/running_mean.h>
#include <hydrokit/penman/astronomy_cache.h>
#include <hydrokit/penman/formulas.h>

#include "python/refet_bindings.h"
#include "threads/threads.h"

namespace py = pybind11;

namespace {

using std::int32_t;

// The one line of every message: "hydrokit.et: argument 'rh' ...".
[[noreturn]] void fail_type(const char* function, const char* argument, const std::string& what) {
  throw py::type_error(std::string("hydrokit.") + function + ": argument '" + argument + "' " +
                       what);
}

[[noreturn]] void fail_value(const char* function, const char* argument, const std::string& what) {
  throw py::value_error(std::string("hydrokit.") + function + ": argument '" + argument + "' " +
                        what);
}

std::string shape_text(const std::vector<py::ssize_t>& shape) {
  std::string text = "(";
  for (std::size_t k = 0; k < shape.size(); ++k) {
    text += std::to_string(shape[k]);
    if (shape.size() == 1 || k + 1 < shape.size()) text += ",";
    if (k + 1 < shape.size()) text += " ";
  }
  return text + ")";
}

std::vector<py::ssize_t> shape_of(const py::array& a) {
  return std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim());
}

// An argument as a numpy array of T (double or int32), strides as they come. Reals accept any
// real, integer or boolean dtype, as numpy's own functions do; integers accept integer dtypes
// whose values fit 32 bits, and nothing that would have to be rounded.
template <class T>
py::array as_array_of(const char* function, const char* argument, const py::handle& value) {
  py::array a = py::array::ensure(value);
  if (!a) fail_type(function, argument, "is not a number or an array of numbers");
  const char kind = a.dtype().kind();
  const auto dtype_name = [&] { return py::str(a.dtype()).cast<std::string>(); };
  if constexpr (std::is_same_v<T, double>) {
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b') {
      fail_type(function, argument, "must hold real numbers, not dtype " + dtype_name());
    }
  } else {
    static_assert(std::is_same_v<T, int32_t>);
    if (kind != 'i' && kind != 'u') {
      fail_type(function, argument, "must hold integers, not dtype " + dtype_name());
    }
    if (a.size() > 0 && !a.dtype().is(py::dtype::of<int32_t>())) {
      // The extremes as Python integers, taken in the array's own type: nothing is cast first.
      const py::int_ low(a.attr("min")()), high(a.attr("max")());
      const py::int_ lowest(std::numeric_limits<int32_t>::min());
      const py::int_ highest(std::numeric_limits<int32_t>::max());
      const py::int_& outside = low < lowest ? low : high;
      if (low < lowest || high > highest) {
        fail_value(function, argument,
                   "holds " + py::repr(outside).cast<std::string>() +
                       ", outside the 32-bit integer range");
      }
    }
  }
  return py::array_t<T, py::array::forcecast>::ensure(a);
}

// One argument of an element-wise function, laid over the shape of the result: its byte stride
// along each dimension of the result, 0 where it is broadcast.
struct Operand {
  py::array array;
  const char* data = nullptr;
  std::vector<py::ssize_t> strides;
};

// The arguments of an element-wise call with the shape they broadcast to, numpy's rule.
struct Broadcast {
  std::vector<py::ssize_t> shape;
  std::vector<Operand> operands;
  std::size_t size = 1;

  Broadcast(const char* function, std::span<const char* const> names, std::span<py::array> arrays) {
    for (std::size_t k = 0; k < arrays.size(); ++k) {
      const std::vector<py::ssize_t> own = shape_of(arrays[k]);
      if (own.size() > shape.size()) shape.insert(shape.begin(), own.size() - shape.size(), 1);
      for (std::size_t d = 0; d < own.size(); ++d) {
        py::ssize_t& into = shape[shape.size() - own.size() + d];
        if (own[d] == into || own[d] == 1) continue;
        if (into != 1) {
          fail_value(function, names[k],
                     "of shape " + shape_text(own) + " does not broadcast with the shape " +
                         shape_text(shape) + " of the arguments before it");
        }
        into = own[d];
      }
    }
    for (py::ssize_t extent : shape) size *= static_cast<std::size_t>(extent);
    for (py::array& a : arrays) {
      Operand operand{a, static_cast<const char*>(a.data()),
                      std::vector<py::ssize_t>(shape.size())};
      const std::size_t skip = shape.size() - static_cast<std::size_t>(a.ndim());
      for (std::size_t d = skip; d < shape.size(); ++d) {
        const auto own = static_cast<py::ssize_t>(d - skip);
        operand.strides[d] = a.shape(own) == 1 ? 0 : a.strides(own);
      }
      operands.push_back(std::move(operand));
    }
  }
};

// Elements per thread below which a thread costs more than it saves.
constexpr std::size_t elements_per_thread = std::size_t{1} << 14;

void require_threads(const char* function, int requested) {
  if (requested < 0) {
    fail_value(function, "threads",
               "is " + std::to_string(requested) + ": it must be 0 (one thread a core) or more");
  }
}

// The threads of an element-wise call: `requested`, or for 0 the CPUs the process may use, at
// most HYDROKIT_THREADS; and no more than one per `per_thread` elements.
unsigned threads_for(std::size_t work, std::size_t per_thread, int requested) {
  const unsigned most =
      requested > 0 ? static_cast<unsigned>(requested) : hydrokit::threads::cpus_to_use();
  return hydrokit::threads::useful_threads(work, per_thread, most);
}

template <class T>
T load(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// result[i] = routine(arguments at i) over the broadcast of the arguments, without the GIL. Each
// thread calls a copy of `routine` of its own, which may keep what it computed (see CachedEt).
template <class R, class... A, class Routine>
py::object elementwise(const char* function, const std::array<const char*, sizeof...(A)>& names,
                       const std::array<py::handle, sizeof...(A)>& values, int threads,
                       const Routine& routine) {
  constexpr std::size_t count = sizeof...(A);
  require_threads(function, threads);
  std::array<py::array, count> arrays;
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    ((arrays[k] = as_array_of<A>(function, names[k], values[k])), ...);
  }
  (std::index_sequence_for<A...>{});
  const Broadcast b(function, names, arrays);
  py::array_t<R> result(b.shape);
  R* const out = result.mutable_data();
  const std::size_t dims = b.shape.size();
  const std::size_t inner = dims == 0 ? 1 : static_cast<std::size_t>(b.shape[dims - 1]);
  const unsigned used = threads_for(b.size, elements_per_thread, threads);

  {
    py::gil_scoped_release unlocked;
    hydrokit::threads::run_shares(used, [&](unsigned share) {
      const std::size_t begin = hydrokit::threads::share_begin(b.size, used, share);
      const std::size_t end = hydrokit::threads::share_begin(b.size, used, share + 1);
      Routine kernel = routine;
      std::array<const char*, count> at{};
      for (std::size_t i = begin; i < end;) {
        // The start of row i / inner in every operand, then along the row.
        std::size_t rest = i / inner;
        for (std::size_t k = 0; k < count; ++k) at[k] = b.operands[k].data;
        for (std::size_t d = dims - (dims > 0); d-- > 0;) {
          const auto extent = static_cast<std::size_t>(b.shape[d]);
          const auto index = static_cast<py::ssize_t>(rest % extent);
          rest /= extent;
          for (std::size_t k = 0; k < count; ++k) at[k] += index * b.operands[k].strides[d];
        }
        const std::size_t column = i % inner;
        const std::size_t stop = std::min(end, i - column + inner);
        for (std::size_t k = 0; k < count; ++k) {
          if (dims > 0) at[k] += static_cast<py::ssize_t>(column) * b.operands[k].strides[dims - 1];
        }
        for (; i < stop; ++i) {
          out[i] = [&]<std::size_t... k>(std::index_sequence<k...>) {
            return kernel(load<A>(at[k])...);
          }
          (std::index_sequence_for<A...>{});
          if (dims > 0) {
            for (std::size_t k = 0; k < count; ++k) at[k] += b.operands[k].strides[dims - 1];
          }
        }
      }
    });
  }
  if (dims == 0) return result[py::tuple()];
  return result;
}

// hydrokit._hydrokit.<name>(arguments, *, threads=0): routine(A...) -> R element-wise over the
// tuple of its arguments, named `names` in messages.
template <class R, class... A, class Routine>
void def_kernel(py::module_& m, const char* name, const Routine& routine,
                const std::array<const char*, sizeof...(A)>& names) {
  m.def(
      name,
      [name, routine, names](const py::tuple& arguments, int threads) {
        if (arguments.size() != sizeof...(A)) {
          throw py::type_error(std::string("hydrokit.") + name + " takes " +
                               std::to_string(sizeof...(A)) + " arguments");
        }
        std::array<py::handle, sizeof...(A)> values;
        for (std::size_t k = 0; k < values.size(); ++k) values[k] = arguments[k];
        return elementwise<R, A...>(name, names, values, threads, routine);
      },
      py::arg("arguments"), py::kw_only(), py::arg("threads") = 0);
}

template <class R, class... A>
void def_elementwise(py::module_& m, const char* name, R (*routine)(A...),
                     const std::array<const char*, sizeof...(A)>& names) {
  def_kernel<R, A...>(m, name, routine, names);
}

// penman::et of each element, keeping the astronomy of the days it met (each thread has its
// own copy): the same bits as computing it anew.
class CachedEt {
 public:
  double operator()(double albedo, double phi, double z, int32_t year, int32_t month, int32_t day,
                    double t, double rh, double n, double u) {
    const int32_t j = hydrokit::calendar::doy(year, month, day);
    return hydrokit::penman::et(cache_.of(j, phi), albedo, z, t, rh, n, u);
  }

 private:
  hydrokit::penman::AstronomyCache cache_;
};

// A one-dimensional argument of exactly `length` elements (any length when length < 0).
template <class T>
py::array_t<T> vector_of(const char* function, const char* argument, const py::handle& value,
                         py::ssize_t length) {
  py::array a = as_array_of<T>(function, argument, value);
  if (a.ndim() != 1 || (length >= 0 && a.shape(0) != length)) {
    const std::string wanted =
        length >= 0 ? "(" + std::to_string(length) + ",)" : "one-dimensional";
    fail_value(function, argument,
               "must be of shape " + wanted + ", not " + shape_text(shape_of(a)));
  }
  return py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(a);
}

int32_t count_of(const char* function, const char* argument, py::ssize_t n) {
  if (n > std::numeric_limits<int32_t>::max()) {
    fail_value(function, argument, "holds more than 2147483647 values along an axis");
  }
  return static_cast<int32_t>(n);
}

py::tuple monthly_pet(const py::handle& precipitation, const py::handle& temperature,
                      const py::handle& factor, const py::handle& days) {
  constexpr auto months = static_cast<py::ssize_t>(hydrokit::monpet::months);
  const char* const name = "monthly_pet";
  py::array p = as_array_of<double>(name, "precipitation", precipitation);
  if (p.ndim() != 0) {
    fail_value(name, "precipitation",
               "must be one number, not of shape " + shape_text(shape_of(p)));
  }
  const auto t = vector_of<double>(name, "temperature", temperature, months);
  const auto x = vector_of<double>(name, "factor", factor, months);
  const auto nd = vector_of<int32_t>(name, "days", days, months);
  std::array<double, hydrokit::monpet::months> t_in{}, x_in{};
  std::array<int32_t, hydrokit::monpet::months> nd_in{};
  hydrokit::monpet::DayCounters counters;
  for (std::size_t i = 0; i < hydrokit::monpet::months; ++i) {
    t_in[i] = t.data()[i];
    x_in[i] = x.data()[i];
    nd_in[i] = nd.data()[i];
    if (!counters.count(nd_in[i])) {
      fail_value(name, "days",
                 "holds " + std::to_string(nd_in[i]) + " for month " + std::to_string(i + 1) +
                     ", which takes the day counters past 32 bits");
    }
  }
  const double p_in = load<double>(static_cast<const char*>(p.data()));
  const hydrokit::monpet::YearReport year = hydrokit::monpet::monthly_pet(p_in, t_in, x_in, nd_in);

  py::array_t<int32_t> month(months), first(months), last(months);
  py::array_t<double> monthly(months), running(months);
  for (std::size_t i = 0; i < hydrokit::monpet::months; ++i) {
    const hydrokit::monpet::MonthRow& row = year.table[i];
    month.mutable_data()[i] = row.month;
    first.mutable_data()[i] = row.first_day;
    last.mutable_data()[i] = row.last_day;
    monthly.mutable_data()[i] = row.evapotranspiration;
    running.mutable_data()[i] = row.running_sum;
  }
  return py::make_tuple(year.precipitation, year.evapotranspiration, year.effective_precipitation,
                        year.effective_rate, year.heat_index, year.exponent, month, first, last,
                        monthly, running);
}

py::tuple linfit(const py::handle& x, const py::handle& y) {
  const char* const name = "linfit";
  const auto xs = vector_of<double>(name, "x", x, -1);
  const auto ys = vector_of<double>(name, "y", y, xs.shape(0));
  const int32_t n = count_of(name, "x", xs.shape(0));
  hydrokit::linfit::LineFit line;
  py::array_t<double> fitted(n), residuals(n);
  {
    py::gil_scoped_release unlocked;
    const auto size = static_cast<std::size_t>(n);
    const std::span<const double> px(xs.data(), size), py_(ys.data(), size);
    line = hydrokit::linfit::linfit(px, py_);
    double* const f = fitted.mutable_data();
    double* const r = residuals.mutable_data();
    for (std::size_t k = 0; k < size; ++k) {
      f[k] = hydrokit::linfit::fitted(line, px[k]);
      r[k] = hydrokit::linfit::residual(line, px[k], py_[k]);
    }
  }
  return py::make_tuple(line.a, line.b, line.da, line.db, line.r2, fitted, residuals);
}

py::tuple covstat(const py::handle& x, const py::handle& dx) {
  const char* const name = "covstat";
  py::array xa = as_array_of<double>(name, "x", x);
  py::array da = as_array_of<double>(name, "dx", dx);
  if (xa.ndim() != 2) {
    fail_value(
        name, "x",
        "must be two-dimensional (data by parameters), not of shape " + shape_text(shape_of(xa)));
  }
  if (shape_of(da) != shape_of(xa)) {
    fail_value(name, "dx",
               "must have the shape " + shape_text(shape_of(xa)) + " of x, not " +
                   shape_text(shape_of(da)));
  }
  // Column-major (numpy `order="F"`), element (i, j) at j * n + i, as the routine takes them.
  using Columns = py::array_t<double, py::array::f_style | py::array::forcecast>;
  const Columns xs = Columns::ensure(xa), dxs = Columns::ensure(da);
  const auto n = static_cast<std::size_t>(count_of(name, "x", xa.shape(0)));
  const auto m = static_cast<std::size_t>(count_of(name, "x", xa.shape(1)));
  const auto square = static_cast<py::ssize_t>(m);
  py::array_t<double> ave(square), sd(square);
  Columns cov({square, square}), cor({square, square});
  {
    py::gil_scoped_release unlocked;
    const hydrokit::covstat::WeightedStatistics statistics =
        hydrokit::covstat::covstat({{xs.data(), n * m}, n, m, n}, {{dxs.data(), n * m}, n, m, n});
    const std::vector<double> deviations = hydrokit::covstat::standard_deviations(statistics);
    std::copy(statistics.means.begin(), statistics.means.end(), ave.mutable_data());
    std::copy(deviations.begin(), deviations.end(), sd.mutable_data());
    std::copy(statistics.covariance.begin(), statistics.covariance.end(), cov.mutable_data());
    std::copy(statistics.correlation.begin(), statistics.correlation.end(), cor.mutable_data());
  }
  return py::make_tuple(ave, sd, cov, cor);
}

py::array_t<double> running_mean(const py::handle& residuals, const py::handle& years,
                                 int threads) {
  const char* const name = "running_mean";
  require_threads(name, threads);
  const auto x = vector_of<double>(name, "residuals", residuals, -1);
  py::array y = as_array_of<int32_t>(name, "years", years);
  if (y.ndim() != 0) {
    fail_value(name, "years", "must be one integer, not of shape " + shape_text(shape_of(y)));
  }
  const int32_t whole_years = load<int32_t>(static_cast<const char*>(y.data()));
  const std::size_t window = hydrokit::movavg::window_of_years(whole_years);
  if (window == 0) {
    fail_value(name, "years",
               "is " + std::to_string(whole_years) + ": a window must be from 1 to " +
                   std::to_string(hydrokit::movavg::most_years) + " years of " +
                   std::to_string(hydrokit::movavg::records_a_year) + " records");
  }
  const unsigned cpus = hydrokit::threads::cpus_to_use();
  const auto size = static_cast<std::size_t>(x.shape(0));
  py::array_t<double> z(x.shape(0));
  {
    py::gil_scoped_release unlocked;
    double* const out = z.mutable_data();
    const std::size_t empty = std::min(size, window - 1);
    std::fill(out, out + empty, std::numeric_limits<double>::quiet_NaN());
    if (size >= window) {
      hydrokit::movavg::running_mean(
          std::span<const double>(x.data(), size), window,
          std::span<double>(out + empty, size - empty),
          threads > 0 ? static_cast<unsigned>(threads)
                      : hydrokit::movavg::useful_threads(size - empty, window, cpus));
    }
  }
  return z;
}

}  // namespace

PYBIND11_MODULE(_hydrokit, m) {
  m.doc() = "The compiled routines behind the hydrokit package; use hydrokit itself.";
  using py::arg;

  // The element-wise routines with the names of their arguments, in order; each is documented
  // in hydrokit/__init__.py, which passes the arguments as one tuple.
  namespace pm = hydrokit::penman;
  def_elementwise(m, "doy", hydrokit::calendar::doy, {"year", "month", "day"});
  def_elementwise(m, "doy_defined", hydrokit::calendar::doy_defined, {"year", "month", "day"});
  def_elementwise(m, "saturation_vapour_pressure", pm::es, {"temperature"});
  def_elementwise(m, "vapour_pressure_slope", pm::de, {"temperature"});
  def_elementwise(m, "actual_vapour_pressure", pm::ea, {"temperature", "humidity"});
  def_elementwise(m, "latent_heat", pm::l, {"temperature"});
  def_elementwise(m, "wind_function", pm::f, {"wind", "height"});
  def_elementwise(m, "sun_distance_ratio", pm::doda, {"day_of_year"});
  def_elementwise(m, "declination", pm::d, {"day_of_year"});
  def_elementwise(m, "sunset_hour_angle", pm::omega, {"day_of_year", "latitude"});
  def_elementwise(m, "day_length", pm::np, {"day_of_year", "latitude"});
  def_elementwise(m, "extraterrestrial_radiation", pm::qa, {"day_of_year", "latitude"});
  def_elementwise(m, "net_radiation", pm::s,
                  {"day_of_year", "albedo", "latitude", "temperature", "humidity", "sunshine"});
  def_kernel<double, double, double, double, int32_t, int32_t, int32_t, double, double, double,
             double>(
      m, "et", CachedEt(),
      {"albedo", "latitude", "height", "year", "month", "day", "temperature", "humidity",
       "sunshine", "wind"});

  m.def("monthly_pet", &monthly_pet, arg("precipitation"), arg("temperature"), arg("factor"),
        arg("days"));
  m.def("linfit", &linfit, arg("x"), arg("y"));
  m.def("covstat", &covstat, arg("x"), arg("dx"));
  m.def("running_mean", &running_mean, arg("residuals"), arg("years"), py::kw_only(),
        arg("threads") = 0);
  m.attr("most_years") = hydrokit::movavg::most_years;
  m.attr("version") = HYDROKIT_VERSION;
  hydrokit::python::register_refet(m);
}
