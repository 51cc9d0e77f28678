// SPDX-License-Identifier: MIT
// The routines of the toolkit as the Python extension hydrokit._hydrokit: numpy arrays in,
// numpy arrays out, every value the bits of the C++ routine. The package hydrokit (the Python
// files beside this one) gives the functions their signatures, documentation and named results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <bit>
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

#include "python/elementwise.h"
#include "python/refet_bindings.h"
#include "threads/threads.h"

namespace py = pybind11;

namespace {

using std::int32_t;
using namespace hydrokit::python;

// hydrokit._hydrokit.<name>(arguments, *, threads=0): routine(A...) -> R element-wise over the
// tuple of its arguments, named `names` in messages; `routine` evaluates blocks of them.
template <class R, class... A, class Routine>
void def_kernel(py::module_& m, const char* name, const Routine& routine,
                const std::array<const char*, sizeof...(A)>& names) {
  // The closure keeps the name as a bare pointer, so it must point to storage that lasts as long
  // as the module, as string literals do. It holds the routine as const, so one whose block()
  // changes its own state, such as CachedEt, can run only through a copy made further on.
  m.def(
      name,
      [name, routine, names](const py::tuple& arguments, int threads) {
        // The count is checked before the loop below, which trusts it for indexing: pybind11
        // itself sees only one tuple, of whatever length.
        if (arguments.size() != sizeof...(A)) {
          throw py::type_error(std::string("hydrokit.") + name + " takes " +
                               std::to_string(sizeof...(A)) + " arguments");
        }
        // These are borrowed references; the tuple keeps the objects alive until the call returns.
        std::array<py::handle, sizeof...(A)> values;
        for (std::size_t k = 0; k < values.size(); ++k) values[k] = arguments[k];
        return elementwise<R, A...>(name, names, values, threads, routine);
      },
      py::arg("arguments"), py::kw_only(), py::arg("threads") = 0);
}

// R and A are deduced from the function pointer, so the element types follow the routine's
// signature. The name list must be as long as A: a shorter one still compiles and leaves null
// pointers at its end.
template <class R, class... A>
void def_elementwise(py::module_& m, const char* name, R (*routine)(A...),
                     const std::array<const char*, sizeof...(A)>& names) {
  def_kernel<R, A...>(m, name, EachElement<R, A...>{routine}, names);
}

// penman::et of each element, keeping the astronomy of the days it met (each thread has its
// own copy): the same bits as computing it anew.
class CachedEt {
 public:
  // Works in three steps: group the elements into runs, ask the cache once for each run, then
  // spread the answers back over the elements. For one date and latitudes 0.5, 0.5, 0.6 there are
  // two runs and run_of is 0, 0, 1. The local arrays limit count to block_elements, and the
  // members it changes mean that one object must not serve two threads at once.
  void block(std::size_t count, const double* albedo, const double* phi, const double* z,
             const int32_t* year, const int32_t* month, const int32_t* day, const double* t,
             const double* rh, const double* n, const double* u, double* out) {
    // The elements in runs of one date and one latitude (a grid's row of cells): each run's
    // day of the year and astronomy taken once, then given to each of its elements.
    std::array<int32_t, block_elements> j;
    std::array<double, block_elements> latitude;
    std::array<std::size_t, block_elements> run_of;
    std::size_t runs = 0;
    for (std::size_t k = 0; k < count; ++k) {
      // The date is compared with the last one seen, which may come from the previous block, so a
      // date that carries on across blocks does not have its day of the year worked out again.
      const bool new_date = year[k] != year_ || month[k] != month_ || day[k] != day_;
      if (new_date) {
        year_ = year[k], month_ = month[k], day_ = day[k];
        j_ = hydrokit::calendar::doy(year_, month_, day_);
      }
      // The first element opens a run even when its date is the remembered one, and testing runs
      // first keeps latitude[runs - 1] from being read at index -1. Comparing bits rather than
      // values keeps 0.0 and -0.0 apart, and lets equal NaNs share a run where == would open a new
      // one for each.
      if (runs == 0 || new_date ||
          std::bit_cast<std::uint64_t>(phi[k]) !=
              std::bit_cast<std::uint64_t>(latitude[runs - 1])) {
        j[runs] = j_;
        latitude[runs] = phi[k];
        ++runs;
      }
      run_of[k] = runs - 1;
    }
    // Only the first `runs` entries of these arrays have been filled, so the spans stop there.
    cache_.of(std::span(j.data(), runs), std::span(latitude.data(), runs),
              std::span(run_sky_.data(), runs));
    for (std::size_t k = 0; k < count; ++k) sky_[k] = run_sky_[run_of[k]];
    using Values = std::span<const double>;
    hydrokit::penman::et(std::span(sky_.data(), count), Values(albedo, count), Values(z, count),
                         Values(t, count), Values(rh, count), Values(n, count), Values(u, count),
                         std::span(out, count));
  }

 private:
  // Lives as long as the object, so what it holds carries over from one block to the next.
  hydrokit::penman::AstronomyCache cache_;
  // Scratch space rewritten by each block: sky_ has one entry per element, run_sky_ one per run.
  std::array<hydrokit::penman::Astronomy, block_elements> sky_, run_sky_;
  // The remembered date and j_ must agree from the start: a first element dated 0, 0, 0 does not
  // count as a new date and takes j_ as it stands.
  int32_t year_ = 0, month_ = 0, day_ = 0;
  int32_t j_ = hydrokit::calendar::doy(0, 0, 0);
};

// A one-dimensional argument of exactly `length` elements (any length when length < 0).
template <class T>
py::array_t<T> vector_of(const char* function, const char* argument, const py::handle& value,
                         py::ssize_t length) {
  py::array a = converted_to<T>(function, argument, value);
  // The number of dimensions is tested first, so shape(0) is not asked of a zero-dimensional
  // array.
  if (a.ndim() != 1 || (length >= 0 && a.shape(0) != length)) {
    // Written as numpy prints a shape: a length of 12 gives "(12,)".
    const std::string wanted =
        length >= 0 ? "(" + std::to_string(length) + ",)" : "one-dimensional";
    fail_value(function, argument,
               "must be of shape " + wanted + ", not " + shape_text(shape_of(a)));
  }
  // Asks for C order, so a slice with gaps is copied and callers may index data() from 0 without
  // regard to strides.
  return py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(a);
}

// Narrows a numpy length to 32 bits, refusing what would not fit: 2147483647 passes, 2147483648
// fails with the argument named.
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
  py::array p = converted_to<double>(name, "precipitation", precipitation);
  // Only a zero-dimensional value passes; a list of one number has shape (1,) and is refused.
  if (p.ndim() != 0) {
    fail_value(name, "precipitation",
               "must be one number, not of shape " + shape_text(shape_of(p)));
  }
  const auto t = vector_of<double>(name, "temperature", temperature, months);
  const auto x = vector_of<double>(name, "factor", factor, months);
  const auto nd = vector_of<int32_t>(name, "days", days, months);
  std::array<double, hydrokit::monpet::months> t_in{}, x_in{};
  std::array<int32_t, hydrokit::monpet::months> nd_in{};
  // One object serves the whole loop, because whether a month's days fit depends on the months
  // counted before it. The loop finishes before the routine is called, so a bad day count ends in
  // a message that names the month, counted from 1.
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

  // The table's rows are turned into one array per field, each with an entry for every month.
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
  // The tuple carries no names, so its order is the contract with the Python caller: six values
  // for the year, then the five monthly columns.
  return py::make_tuple(year.precipitation, year.evapotranspiration, year.effective_precipitation,
                        year.effective_rate, year.heat_index, year.exponent, month, first, last,
                        monthly, running);
}

py::tuple linfit(const py::handle& x, const py::handle& y) {
  const char* const name = "linfit";
  const auto xs = vector_of<double>(name, "x", x, -1);
  // The length of x is passed on as the one required of y, so a mismatch is reported against y.
  const auto ys = vector_of<double>(name, "y", y, xs.shape(0));
  const int32_t n = count_of(name, "x", xs.shape(0));
  hydrokit::linfit::LineFit line;
  // Allocated while the GIL is still held, since creating numpy arrays needs it; the block below
  // only writes through their pointers.
  py::array_t<double> fitted(n), residuals(n);
  {
    py::gil_scoped_release unlocked;
    const auto size = static_cast<std::size_t>(n);
    // The spans own nothing: xs and ys must stay in scope until the loop ends. The underscore in
    // py_ keeps it from hiding the namespace py.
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

// A two-dimensional float64 array as it lies when its strides are whole elements, not negative,
// and its data aligned (any order, C or F or a slice of either, read in place); a C-order copy
// otherwise.
py::array in_place_table(const py::array& a) {
  // Strides are in bytes: 24 is three whole doubles and passes, 12 is one and a half and fails. A
  // stride of 0, as numpy gives a broadcast axis, passes too.
  const auto aligned = [](const py::array& b) {
    const auto address = reinterpret_cast<std::uintptr_t>(b.data());
    for (py::ssize_t d = 0; d < b.ndim(); ++d) {
      if (b.strides(d) < 0 || b.strides(d) % py::ssize_t{sizeof(double)} != 0) return false;
    }
    return address % alignof(double) == 0;
  };
  // The dtype is compared by identity, so float64 in the other byte order goes on to the
  // conversion.
  if (a.dtype().is(py::dtype::of<double>()) && aligned(a)) return a;
  // This may hand back the same array when it is already C-contiguous float64, even if its address
  // is misaligned, because alignment is not among the flags requested. That is why the result is
  // tested again and, if need be, copied outright.
  py::array copy = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  return aligned(copy) ? copy : py::array(copy.attr("copy")());
}

// The routine's view of a table that in_place_table gave.
hydrokit::covstat::Strided strided_view(const py::array& a, std::size_t n, std::size_t m) {
  constexpr auto element = py::ssize_t{sizeof(double)};
  // The division is exact and the cast keeps the value, because in_place_table lets through only
  // non-negative strides of whole elements.
  const auto row_step = static_cast<std::size_t>(a.strides(0) / element);
  const auto column_step = static_cast<std::size_t>(a.strides(1) / element);
  // The distance from the first element to the last, plus one. Three rows by two columns in C
  // order have steps 2 and 1, giving 2 * 2 + 1 * 1 + 1 = 6; taking every other column of a
  // four-column table gives 2 * 4 + 1 * 2 + 1 = 11. An empty table is handled apart, as n - 1 or m
  // - 1 would wrap round.
  const std::size_t size = n == 0 || m == 0 ? 0 : (n - 1) * row_step + (m - 1) * column_step + 1;
  return {{static_cast<const double*>(a.data()), size}, n, m, row_step, column_step};
}

py::tuple covstat(const py::handle& x, const py::handle& dx) {
  const char* const name = "covstat";
  py::array xa = as_array_of<double>(name, "x", x).first;
  py::array da = as_array_of<double>(name, "dx", dx).first;
  if (xa.ndim() != 2) {
    fail_value(
        name, "x",
        "must be two-dimensional (data by parameters), not of shape " + shape_text(shape_of(xa)));
  }
  // The shapes must be equal, with no broadcasting; this also settles that dx is two-dimensional,
  // so n and m below hold for both tables.
  if (shape_of(da) != shape_of(xa)) {
    fail_value(name, "dx",
               "must have the shape " + shape_text(shape_of(xa)) + " of x, not " +
                   shape_text(shape_of(da)));
  }
  const auto n = static_cast<std::size_t>(count_of(name, "x", xa.shape(0)));
  const auto m = static_cast<std::size_t>(count_of(name, "x", xa.shape(1)));
  // Named variables, because the strided views only point into these arrays and any copy made must
  // outlast the call.
  const py::array xs = in_place_table(xa), dxs = in_place_table(da);
  const auto square = static_cast<py::ssize_t>(m);
  // The matrices column-major (numpy `order="F"`), element (i, j) at j * m + i, as the routine
  // gives them.
  using Columns = py::array_t<double, py::array::f_style>;
  py::array_t<double> ave(square), sd(square);
  Columns cov({square, square}), cor({square, square});
  {
    py::gil_scoped_release unlocked;
    const hydrokit::covstat::WeightedStatistics statistics =
        hydrokit::covstat::covstat(strided_view(xs, n, m), strided_view(dxs, n, m));
    const std::vector<double> deviations = hydrokit::covstat::standard_deviations(statistics);
    std::copy(statistics.means.begin(), statistics.means.end(), ave.mutable_data());
    std::copy(deviations.begin(), deviations.end(), sd.mutable_data());
    // A flat copy is enough because source and target are both column-major; a C-order target
    // would receive the transpose.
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
  py::array y = converted_to<int32_t>(name, "years", years);
  if (y.ndim() != 0) {
    fail_value(name, "years", "must be one integer, not of shape " + shape_text(shape_of(y)));
  }
  const int32_t whole_years = load<int32_t>(static_cast<const char*>(y.data()));
  // A window of 0 is the answer for a number of years that is not accepted. Past this check window
  // is at least 1, so window - 1 below cannot wrap.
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
    // The leading places without a full window behind them. With 10 values and a window of 4, the
    // first 3 are NaN and the routine fills the other 7; with only 2 values both are NaN and the
    // routine is not called.
    const std::size_t empty = std::min(size, window - 1);
    std::fill(out, out + empty, std::numeric_limits<double>::quiet_NaN());
    // Here size - empty is size - window + 1, at least 1, which is the number of full windows. A
    // positive `threads` is used as given, while 0 leaves the choice to useful_threads.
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

// The name given here must match the extension's file name, or Python's import will not find its
// init function.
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
  // The types are spelled out because CachedEt is an object with no signature to deduce from: the
  // first is the result, the others follow the parameters of CachedEt::block. The names must keep
  // that order too, as swapping two doubles would still compile.
  def_kernel<double, double, double, double, int32_t, int32_t, int32_t, double, double, double,
             double>(m, "et", CachedEt(),
                     {"albedo", "latitude", "height", "year", "month", "day", "temperature",
                      "humidity", "sunshine", "wind"});

  // These four take their arguments directly rather than as one tuple, so the names given here are
  // the keywords Python callers can use.
  m.def("monthly_pet", &monthly_pet, arg("precipitation"), arg("temperature"), arg("factor"),
        arg("days"));
  m.def("linfit", &linfit, arg("x"), arg("y"));
  m.def("covstat", &covstat, arg("x"), arg("dx"));
  m.def("running_mean", &running_mean, arg("residuals"), arg("years"), py::kw_only(),
        arg("threads") = 0);
  m.attr("most_years") = hydrokit::movavg::most_years;
  m.attr("version") = HYDROKIT_VERSION;
  // Adds to this same module under the prefix refet_, so a name found in both sets, such as
  // saturation_vapour_pressure, stays two functions and not two overloads of one.
  hydrokit::python::register_refet(m);
}
