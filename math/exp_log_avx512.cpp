// SPDX-License-Identifier: MIT
// exp, log, exp10 and pow over arrays, eight lanes at a time with AVX-512F. The unit selects its
// instruction set itself, so that every build that lists it compiles it as it is (the rest of the
// library stays baseline), and runs only where the processor has it (arrays.cpp); see
// array_kernels.h for what such a unit may hold.
#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC target("avx512f")
#endif
#include <immintrin.h>

#include <cstddef>

#include "array_kernels.h"

namespace hydrokit::math::detail {
namespace {

struct Lanes {
  using V = __m512d;
  using I = __m512i;
  static constexpr std::size_t count = 8;
  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  // a b - c, rounded once: the exact product's low part where c is a b rounded.
  static V multiply_subtract(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
  // The masked form: the plain one reads an uninitialised source in g++ 12's header.
  static V gather(const double* base, I index) {
    return _mm512_mask_i64gather_pd(_mm512_setzero_pd(), 0xff, index, base, 8);
  }
  template <class Mask>
  static bool all(Mask m) {
    const I bits = reinterpret_cast<I>(m);
    return _mm512_test_epi64_mask(bits, bits) == 0xff;
  }
};

}  // namespace
}  // namespace hydrokit::math::detail

#include "exp_log_lanes.h"

namespace hydrokit::math::detail {

void exp_avx512(const double* x, double* out, std::size_t n) {
  lanes::exp_array(x, out, n);
}
void exp10_avx512(const double* x, double* out, std::size_t n) {
  lanes::exp10_array(x, out, n);
}
void log_avx512(const double* x, double* out, std::size_t n) {
  lanes::log_array(x, out, n);
}
void pow_avx512(const double* x, const double* y, double* out, std::size_t n) {
  lanes::pow_array(x, y, out, n);
}

}  // namespace hydrokit::math::detail
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
