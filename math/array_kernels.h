// SPDX-License-Identifier: MIT
#pragma once

// The kernels behind <hydrokit/math/arrays.h>, one set per instruction set. Internal to
// hydrokit::math (the benchmark and the tests pick a set by hand).
//
// A kernel fills out[0, n) with f(x[i]) (pow: f(x[i], y[i])), each the bits the scalar function
// gives: it evaluates a whole vector of elements on the fast path and hands every element whose
// rounding test fails, or that the vector path does not cover (special values, subnormals, the
// ends of the range), to the scalar function. out may be x (or y) itself, so a kernel reads a
// vector of arguments before it writes their results. n may be any count, 0 included.
//
// A set for an instruction set beyond baseline x86-64 lives in translation units of its own, each
// of which selects that set itself (#pragma GCC target, or clang's attribute pragma, before any
// include), so that a build that lists the unit needs no flags for it (math/CMakeLists.txt, and
// setup.py if it lists them, compile it as they compile the rest). The build defines
// HYDROKIT_MATH_X86_KERNELS for arrays.cpp where it compiles these units; without it the portable
// set serves alone. A set runs only where the processor has its instructions. Such a unit must not
// define or instantiate anything that baseline code could share: no inline function or template of
// another header that it calls out of line (the linker would keep one copy, perhaps the one with
// the wider instructions). Its kernels therefore take plain pointers, call intrinsics and the
// out-of-line scalar functions, and keep their helpers in an unnamed namespace.
//
// To add a kernel: declare it here, define it in the instruction set's unit (or one of its own,
// with the same pragmas), and put it in that set's table in arrays.cpp.
#include <cstddef>
#include <span>

namespace hydrokit::math::detail {

using UnaryKernel = void (*)(const double* x, double* out, std::size_t n);
using BinaryKernel = void (*)(const double* x, const double* y, double* out, std::size_t n);

struct ArrayKernels {
  const char* name;  // "portable", "avx2", "avx512"
  UnaryKernel exp;
  UnaryKernel log;
  UnaryKernel exp10;
  BinaryKernel pow;
  UnaryKernel sin;
  UnaryKernel cos;
  UnaryKernel tan;
  UnaryKernel acos;
};

/// Every set this processor can run, the portable one first; the arrays' functions use the last.
std::span<const ArrayKernels* const> available_array_kernels();

// The portable set (arrays.cpp): the scalar function on each element.
void exp_portable(const double* x, double* out, std::size_t n);
void log_portable(const double* x, double* out, std::size_t n);
void exp10_portable(const double* x, double* out, std::size_t n);
void pow_portable(const double* x, const double* y, double* out, std::size_t n);
void sin_portable(const double* x, double* out, std::size_t n);
void cos_portable(const double* x, double* out, std::size_t n);
void tan_portable(const double* x, double* out, std::size_t n);
void acos_portable(const double* x, double* out, std::size_t n);

#if defined(HYDROKIT_MATH_X86_KERNELS) && defined(__x86_64__)
#define HYDROKIT_MATH_HAS_X86_KERNELS 1
// AVX2 with FMA, 4 lanes (exp_log_avx2.cpp, trig_avx2.cpp); AVX-512F, 8 lanes
// (exp_log_avx512.cpp, trig_avx512.cpp).
void exp_avx2(const double* x, double* out, std::size_t n);
void log_avx2(const double* x, double* out, std::size_t n);
void exp10_avx2(const double* x, double* out, std::size_t n);
void pow_avx2(const double* x, const double* y, double* out, std::size_t n);
void sin_avx2(const double* x, double* out, std::size_t n);
void cos_avx2(const double* x, double* out, std::size_t n);
void tan_avx2(const double* x, double* out, std::size_t n);
void acos_avx2(const double* x, double* out, std::size_t n);
void exp_avx512(const double* x, double* out, std::size_t n);
void log_avx512(const double* x, double* out, std::size_t n);
void exp10_avx512(const double* x, double* out, std::size_t n);
void pow_avx512(const double* x, const double* y, double* out, std::size_t n);
void sin_avx512(const double* x, double* out, std::size_t n);
void cos_avx512(const double* x, double* out, std::size_t n);
void tan_avx512(const double* x, double* out, std::size_t n);
void acos_avx512(const double* x, double* out, std::size_t n);
#endif

}  // namespace hydrokit::math::detail
