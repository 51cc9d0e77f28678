// SPDX-License-Identifier: MIT
// The arrays' functions: the contract checked, then the kernels of the widest instruction set
// this processor has, chosen once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <hydrokit/math/arrays.h>
#include <hydrokit/math/functions.h>

#include "array_kernels.h"
#include "cpu/cpu.h"

namespace hydrokit::math {
namespace detail {

// In the portable loops each result is stored only after its argument is read, so out may be x
// itself; a count of 0 writes nothing.
void exp_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::exp(x[i]);
}
void log_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::log(x[i]);
}
void exp10_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::exp10(x[i]);
}
void pow_portable(const double* x, const double* y, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::pow(x[i], y[i]);
}
void sin_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::sin(x[i]);
}
void cos_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::cos(x[i]);
}
void tan_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::tan(x[i]);
}
void acos_portable(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = math::acos(x[i]);
}

namespace {

// The entries are positional and must follow the field order of ArrayKernels. The unary kernels
// share one type, so two swapped entries would still compile and give wrong results.
constexpr ArrayKernels portable{"portable",     exp_portable, log_portable,
                                exp10_portable, pow_portable, sin_portable,
                                cos_portable,   tan_portable, acos_portable};
#if defined(HYDROKIT_MATH_HAS_X86_KERNELS)
constexpr ArrayKernels avx2{"avx2",   exp_avx2, log_avx2, exp10_avx2, pow_avx2,
                            sin_avx2, cos_avx2, tan_avx2, acos_avx2};
constexpr ArrayKernels avx512{"avx512",   exp_avx512, log_avx512, exp10_avx512, pow_avx512,
                              sin_avx512, cos_avx512, tan_avx512, acos_avx512};
#endif

// Only the first count entries of sets are filled; the rest stay null and must not be reached.
struct Available {
  std::array<const ArrayKernels*, 3> sets{};
  std::size_t count = 0;
};

// Adds the sets from narrowest to widest, an order chosen() relies on when it takes the last. A
// processor with all the tested features gets portable, avx2, avx512 and a count of 3; one without
// FMA gets the portable set alone.
Available find_available() {
  Available a;
  a.sets[a.count++] = &portable;
#if defined(HYDROKIT_MATH_HAS_X86_KERNELS)
  if (cpu::has_avx2() && cpu::has_fma()) {
    a.sets[a.count++] = &avx2;
    // Nested, so the AVX-512 set is offered only where AVX2 and FMA are present too.
    if (cpu::has_avx512f()) a.sets[a.count++] = &avx512;
  }
#endif
  return a;
}

// The static reference is set on the first call, and that initialization is thread-safe. back()
// needs a non-empty span, which holds because the portable set is added unconditionally.
const ArrayKernels& chosen() {
  static const ArrayKernels& kernels = *available_array_kernels().back();
  return kernels;
}

// Names both arguments in the message: an out of 2 values for an x of 3 in exp gives "exp:
// argument 'out' holds 2 values, not the 3 of x".
void check_size(const char* function, const char* argument, std::size_t size, const char* first,
                std::size_t first_size) {
  if (size == first_size) return;
  throw std::invalid_argument(std::string(function) + ": argument '" + argument + "' holds " +
                              std::to_string(size) + " values, not the " +
                              std::to_string(first_size) + " of " + first);
}

void unary(const char* function, UnaryKernel kernel, std::span<const double> x,
           std::span<double> out) {
  // The check must come first: the kernel gets bare pointers and one count, and would write past
  // the end of a shorter out.
  check_size(function, "out", out.size(), "x", x.size());
  kernel(x.data(), out.data(), x.size());
}

}  // namespace

std::span<const ArrayKernels* const> available_array_kernels() {
  // Kept static because the returned span points into its array and must stay valid after the
  // call.
  static const Available available = find_available();
  return {available.sets.data(), available.count};
}

}  // namespace detail

void exp(std::span<const double> x, std::span<double> out) {
  detail::unary("exp", detail::chosen().exp, x, out);
}
void log(std::span<const double> x, std::span<double> out) {
  detail::unary("log", detail::chosen().log, x, out);
}
void exp10(std::span<const double> x, std::span<double> out) {
  detail::unary("exp10", detail::chosen().exp10, x, out);
}
void sin(std::span<const double> x, std::span<double> out) {
  detail::unary("sin", detail::chosen().sin, x, out);
}
void cos(std::span<const double> x, std::span<double> out) {
  detail::unary("cos", detail::chosen().cos, x, out);
}
void tan(std::span<const double> x, std::span<double> out) {
  detail::unary("tan", detail::chosen().tan, x, out);
}
void acos(std::span<const double> x, std::span<double> out) {
  detail::unary("acos", detail::chosen().acos, x, out);
}

void pow(std::span<const double> x, std::span<const double> y, std::span<double> out) {
  // Both sizes are compared with x before the kernel runs, since x.size() is the only count it
  // receives.
  detail::check_size("pow", "y", y.size(), "x", x.size());
  detail::check_size("pow", "out", out.size(), "x", x.size());
  detail::chosen().pow(x.data(), y.data(), out.data(), x.size());
}

// Raises every x to one exponent by reusing the two-array kernel, so no array as long as x has to
// be allocated.
void pow(std::span<const double> x, double y, std::span<double> out) {
  detail::check_size("pow", "out", out.size(), "x", x.size());
  // The exponent spread over a block at a time, for the two-array kernel.
  constexpr std::size_t block = 256;
  std::array<double, block> exponents;
  // Filled once, since every block uses the same exponent; the array takes 2048 bytes of stack
  // whatever the size of x.
  exponents.fill(y);
  const detail::BinaryKernel kernel = detail::chosen().pow;
  for (std::size_t i = 0; i < x.size(); i += block) {
    // The last block may be short: 600 values go as 256, 256 and 88. An empty x skips the loop.
    const std::size_t n = std::min(block, x.size() - i);
    kernel(x.data() + i, exponents.data(), out.data() + i, n);
  }
}

}  // namespace hydrokit::math
