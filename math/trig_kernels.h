// SPDX-License-Identifier: MIT
#pragma once

// The vector kernels of sin, cos, tan and acos over arrays (trig_lanes.h), one set per
// instruction set, each in a translation unit built for it: call one only where the CPU has its
// instructions. Each writes f(x[i]) to y[i] for i < n, the scalar function's bits; y may be x.
// Internal to hydrokit::math.

#include <cstddef>

namespace hydrokit::math::detail {

// AVX2 and FMA, four lanes.
void sin_avx2(const double* x, double* y, std::size_t n);
void cos_avx2(const double* x, double* y, std::size_t n);
void tan_avx2(const double* x, double* y, std::size_t n);
void acos_avx2(const double* x, double* y, std::size_t n);

// AVX-512F, eight lanes.
void sin_avx512(const double* x, double* y, std::size_t n);
void cos_avx512(const double* x, double* y, std::size_t n);
void tan_avx512(const double* x, double* y, std::size_t n);
void acos_avx512(const double* x, double* y, std::size_t n);

}  // namespace hydrokit::math::detail
