// SPDX-License-Identifier: MIT
// The element-wise calls of the extension: numpy arrays of any shape broadcast together by
// numpy's rule, read where they lie in whatever dtype widens exactly to the routine's type,
// evaluated a block of elements at a time on threads without the GIL, and the messages that
// name an argument.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "threads/threads.h"

namespace hydrokit::python {

namespace py = pybind11;

// The one line of every message: "hydrokit.et: argument 'rh' ...".
[[noreturn]] inline void fail_type(const char* function, const char* argument,
                                   const std::string& what) {
  throw py::type_error(std::string("hydrokit.") + function + ": argument '" + argument + "' " +
                       what);
}

[[noreturn]] inline void fail_value(const char* function, const char* argument,
                                    const std::string& what) {
  throw py::value_error(std::string("hydrokit.") + function + ": argument '" + argument + "' " +
                        what);
}

inline std::string shape_text(const std::vector<py::ssize_t>& shape) {
  std::string text = "(";
  for (std::size_t k = 0; k < shape.size(); ++k) {
    text += std::to_string(shape[k]);
    if (shape.size() == 1 || k + 1 < shape.size()) text += ",";
    if (k + 1 < shape.size()) text += " ";
  }
  return text + ")";
}

inline std::vector<py::ssize_t> shape_of(const py::array& a) {
  return std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim());
}

template <class T>
T load(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// How an argument's elements are stored: each of these widens exactly to the routine's type
// (double, or int32 for values already checked to fit), so it is read where it lies, element by
// element. numpy's half precision is widened from its bits (C++20 has no such type).
enum class Stored { f64, f32, f16, i8, i16, i32, i64, u8, u16, u32, u64, boolean };

// The half-precision bits h as a double: exact, NaN payloads kept as numpy keeps them.
inline double widen_half(std::uint16_t h) {
  const std::uint64_t sign = static_cast<std::uint64_t>(h >> 15) << 63;
  const unsigned exponent = (h >> 10) & 0x1f;
  const std::uint64_t fraction = h & 0x3ff;
  if (exponent == 0x1f) {
    const std::uint64_t bits = sign | (std::uint64_t{0x7ff} << 52) | (fraction << 42);
    double out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
  }
  // Every half, normal or not, is a whole number of 2^-24; the sign applies to zero too.
  const double magnitude =
      exponent == 0 ? static_cast<double>(fraction) * 0x1p-24
                    : static_cast<double>(fraction + 1024) *
                          static_cast<double>(std::uint32_t{1} << (exponent - 1)) * 0x1p-24;
  return sign ? -magnitude : magnitude;
}

// How a half-precision and a boolean element are stored.
struct HalfBits {
  std::uint16_t bits;
};
struct BooleanByte {
  std::uint8_t byte;
};

// Elements of type `Source` at `at`, `step` bytes apart, widened into out[0, count).
template <class Source, class T>
void widen_run(const char* at, py::ssize_t step, std::size_t count, T* out) {
  if constexpr (std::is_same_v<Source, HalfBits>) {
    for (std::size_t k = 0; k < count; ++k, at += step) {
      out[k] = static_cast<T>(widen_half(load<Source>(at).bits));
    }
  } else if constexpr (std::is_same_v<Source, BooleanByte>) {
    for (std::size_t k = 0; k < count; ++k, at += step) {
      out[k] = static_cast<T>(load<Source>(at).byte != 0);
    }
  } else if (step == 0) {
    std::fill_n(out, count, static_cast<T>(load<Source>(at)));  // a broadcast value
  } else if (std::is_same_v<Source, T> && step == py::ssize_t{sizeof(T)}) {
    std::memcpy(out, at, count * sizeof(T));
  } else {
    for (std::size_t k = 0; k < count; ++k, at += step) {
      out[k] = static_cast<T>(load<Source>(at));
    }
  }
}

template <class T>
void widen(Stored stored, const char* at, py::ssize_t step, std::size_t count, T* out) {
  switch (stored) {
    case Stored::f64:
      return widen_run<double>(at, step, count, out);
    case Stored::f32:
      return widen_run<float>(at, step, count, out);
    case Stored::f16:
      return widen_run<HalfBits>(at, step, count, out);
    case Stored::i8:
      return widen_run<std::int8_t>(at, step, count, out);
    case Stored::i16:
      return widen_run<std::int16_t>(at, step, count, out);
    case Stored::i32:
      return widen_run<std::int32_t>(at, step, count, out);
    case Stored::i64:
      return widen_run<std::int64_t>(at, step, count, out);
    case Stored::u8:
      return widen_run<std::uint8_t>(at, step, count, out);
    case Stored::u16:
      return widen_run<std::uint16_t>(at, step, count, out);
    case Stored::u32:
      return widen_run<std::uint32_t>(at, step, count, out);
    case Stored::u64:
      return widen_run<std::uint64_t>(at, step, count, out);
    case Stored::boolean:
      return widen_run<BooleanByte>(at, step, count, out);
  }
}

// How a native dtype of numpy kind `kind` and `size` bytes is stored, if it is one of Stored.
inline std::optional<Stored> stored_of(char kind, py::ssize_t size) {
  struct Entry {
    char kind;
    py::ssize_t size;
    Stored stored;
  };
  static constexpr Entry entries[] = {
      {'f', 8, Stored::f64}, {'f', 4, Stored::f32}, {'f', 2, Stored::f16},
      {'i', 1, Stored::i8},  {'i', 2, Stored::i16}, {'i', 4, Stored::i32},
      {'i', 8, Stored::i64}, {'u', 1, Stored::u8},  {'u', 2, Stored::u16},
      {'u', 4, Stored::u32}, {'u', 8, Stored::u64}, {'b', 1, Stored::boolean}};
  for (const Entry& e : entries) {
    if (e.kind == kind && e.size == size) return e.stored;
  }
  return std::nullopt;
}

// An argument as a numpy array that holds T (double or int32) exactly, strides as they come,
// and how its elements are stored. Reals accept any real, integer or boolean dtype, as numpy's
// own functions do: float64, float32, float16, booleans and integers of up to 32 bits are read
// as they are; 64-bit integers and other reals (long double) are converted to float64 first, as
// numpy converts them (a 64-bit integer may round). Integers accept integer dtypes whose values
// fit 32 bits, read as they are, and nothing that would have to be rounded.
template <class T>
std::pair<py::array, Stored> as_array_of(const char* function, const char* argument,
                                         const py::handle& value) {
  py::array a = py::array::ensure(value);
  if (!a) fail_type(function, argument, "is not a number or an array of numbers");
  const char kind = a.dtype().kind();
  const auto dtype_name = [&] { return py::str(a.dtype()).cast<std::string>(); };
  const bool native = a.dtype().attr("isnative").cast<bool>();
  const py::ssize_t size = a.dtype().itemsize();
  if constexpr (std::is_same_v<T, double>) {
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b') {
      fail_type(function, argument, "must hold real numbers, not dtype " + dtype_name());
    }
    // A 64-bit integer may not widen exactly: converted as numpy converts it.
    const std::optional<Stored> stored = native ? stored_of(kind, size) : std::nullopt;
    if (stored && *stored != Stored::i64 && *stored != Stored::u64) return {a, *stored};
    return {py::array_t<double, py::array::forcecast>::ensure(a), Stored::f64};
  } else {
    static_assert(std::is_same_v<T, std::int32_t>);
    if (kind != 'i' && kind != 'u') {
      fail_type(function, argument, "must hold integers, not dtype " + dtype_name());
    }
    if (a.size() > 0 && !(kind == 'i' && size <= 4) && !(kind == 'u' && size <= 2)) {
      // The extremes as Python integers, taken in the array's own type: nothing is cast first.
      const py::int_ low(a.attr("min")()), high(a.attr("max")());
      const py::int_ lowest(std::numeric_limits<std::int32_t>::min());
      const py::int_ highest(std::numeric_limits<std::int32_t>::max());
      const py::int_& outside = low < lowest ? low : high;
      if (low < lowest || high > highest) {
        fail_value(function, argument,
                   "holds " + py::repr(outside).cast<std::string>() +
                       ", outside the 32-bit integer range");
      }
    }
    const std::optional<Stored> stored = native ? stored_of(kind, size) : std::nullopt;
    if (stored) return {a, *stored};
    return {py::array_t<std::int32_t, py::array::forcecast>::ensure(a), Stored::i32};
  }
}

// An argument as a numpy array of T itself, converted where it is stored otherwise.
template <class T>
py::array converted_to(const char* function, const char* argument, const py::handle& value) {
  return py::array_t<T, py::array::forcecast>::ensure(
      as_array_of<T>(function, argument, value).first);
}

// One argument of an element-wise function, laid over the shape of the result: its byte stride
// along each dimension of the result, 0 where it is broadcast.
struct Operand {
  py::array array;
  Stored stored = Stored::f64;
  const char* data = nullptr;
  std::vector<py::ssize_t> strides;
};

// Whether `operand` holds the routine's type T itself, an element of the result's `shape` every
// sizeof(T) bytes in the result's order: then a block of it is read where it lies, not copied.
template <class T>
bool lies_flat(const Operand& operand, const std::vector<py::ssize_t>& shape) {
  const Stored own = std::is_same_v<T, double> ? Stored::f64 : Stored::i32;
  if (operand.stored != own || reinterpret_cast<std::uintptr_t>(operand.data) % alignof(T) != 0) {
    return false;
  }
  py::ssize_t step = sizeof(T);
  for (std::size_t d = shape.size(); d-- > 0;) {
    if (shape[d] == 1) continue;
    if (operand.strides[d] != step) return false;
    step *= shape[d];
  }
  return true;
}

// The arguments of an element-wise call with the shape they broadcast to, numpy's rule.
struct Broadcast {
  std::vector<py::ssize_t> shape;
  std::vector<Operand> operands;
  std::size_t size = 1;

  Broadcast(const char* function, std::span<const char* const> names,
            std::span<const std::pair<py::array, Stored>> arrays) {
    for (std::size_t k = 0; k < arrays.size(); ++k) {
      const std::vector<py::ssize_t> own = shape_of(arrays[k].first);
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
    for (const auto& [a, stored] : arrays) {
      Operand operand{a, stored, static_cast<const char*>(a.data()),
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
// The elements evaluated together: each argument widened into a block of its own, then the
// routine over the block.
constexpr std::size_t block_elements = 256;
// The elements a thread takes at a time: enough blocks that taking them costs nothing, few
// enough that threads slowed by others on their cores leave little to wait for.
constexpr std::size_t piece_elements = 32 * block_elements;

inline void require_threads(const char* function, int requested) {
  if (requested < 0) {
    fail_value(function, "threads",
               "is " + std::to_string(requested) + ": it must be 0 (one thread a core) or more");
  }
}

// The threads of an element-wise call: `requested`, or for 0 the CPUs the process may use, at
// most HYDROKIT_THREADS; and no more than one per `per_thread` elements.
inline unsigned threads_for(std::size_t work, std::size_t per_thread, int requested) {
  const unsigned most =
      requested > 0 ? static_cast<unsigned>(requested) : hydrokit::threads::cpus_to_use();
  return hydrokit::threads::useful_threads(work, per_thread, most);
}

// result[i] = routine(arguments at i) over the broadcast of the arguments, without the GIL,
// `block_elements` at a time: routine.block(count, a0, a1, ..., out) with each argument widened
// into an array of its own (or read where it lies, see lies_flat). The threads take pieces of
// `piece_elements` in turn; each calls a copy of `routine` of its own, which may keep what it
// computed (see CachedEt).
template <class R, class... A, class Routine>
py::object elementwise(const char* function, const std::array<const char*, sizeof...(A)>& names,
                       const std::array<py::handle, sizeof...(A)>& values, int threads,
                       const Routine& routine) {
  constexpr std::size_t count = sizeof...(A);
  require_threads(function, threads);
  std::array<std::pair<py::array, Stored>, count> arrays;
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
  std::array<bool, count> flat{};
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    ((flat[k] = lies_flat<A>(b.operands[k], b.shape)), ...);
  }
  (std::index_sequence_for<A...>{});

  {
    py::gil_scoped_release unlocked;
    hydrokit::threads::Pieces pieces(b.size, piece_elements);
    hydrokit::threads::run_shares(used, [&](unsigned) {
      Routine kernel = routine;
      std::tuple<std::array<A, block_elements>...> blocks;
      std::array<const char*, count> at{};
      for (std::size_t begin, end; pieces.take(begin, end);) {
        for (std::size_t i = begin; i < end;) {
          // A block of the elements from i on: a run along a row at a time.
          const std::size_t first = i, stop = std::min(end, i + block_elements);
          while (i < stop) {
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
            const std::size_t run = std::min(stop, i - column + inner) - i;
            [&]<std::size_t... k>(std::index_sequence<k...>) {
              ((flat[k] ? void()
                        : widen(b.operands[k].stored,
                                at[k] + (dims > 0 ? static_cast<py::ssize_t>(column) *
                                                        b.operands[k].strides[dims - 1]
                                                  : 0),
                                dims > 0 ? b.operands[k].strides[dims - 1] : 0, run,
                                std::get<k>(blocks).data() + (i - first))),
               ...);
            }
            (std::index_sequence_for<A...>{});
            i += run;
          }
          [&]<std::size_t... k>(std::index_sequence<k...>) {
            kernel.block(stop - first,
                         (flat[k] ? reinterpret_cast<const A*>(b.operands[k].data) + first
                                  : std::get<k>(blocks).data())...,
                         out + first);
          }
          (std::index_sequence_for<A...>{});
        }
      }
    });
  }
  if (dims == 0) return result[py::tuple()];
  return result;
}

// A routine of single values over a block, element by element.
template <class R, class... A>
struct EachElement {
  R (*routine)(A...);

  void block(std::size_t count, const A*... in, R* out) const {
    for (std::size_t k = 0; k < count; ++k) out[k] = routine(in[k]...);
  }
};

}  // namespace hydrokit::python
