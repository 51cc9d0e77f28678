// SPDX-License-Identifier: MIT
// sin, cos, tan and acos over arrays, two vectors of eight lanes at a time with AVX-512F. The unit
// selects its instruction set itself, so that every build that lists it compiles it as it is (the
// rest of the library stays baseline), and runs only where the processor has it (arrays.cpp); see
// array_kernels.h for what such a unit may hold.
#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC target("avx512f")
#endif
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "array_kernels.h"
#include "trig_lanes.h"

namespace hydrokit::math::detail {
namespace {

// The masked forms with every lane set: the unmasked ones start from an undefined vector, which
// g++ 12 warns of.
struct Avx512 {
  using V = __m512d;
  using M = __mmask8;
  static constexpr int width = 8;

  static __m512i as_int(V a) { return _mm512_castpd_si512(a); }
  static V as_double(__m512i a) { return _mm512_castsi512_pd(a); }

  static V set(double v) { return _mm512_set1_pd(v); }
  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  static V floor(V a) { return _mm512_maskz_roundscale_pd(0xff, a, _MM_FROUND_TO_NEG_INF); }
  static V sqrt(V a) { return _mm512_maskz_sqrt_pd(0xff, a); }
  static V abs(V a) { return _mm512_abs_pd(a); }
  static V sign(V a) {
    return as_double(_mm512_and_epi64(as_int(a), _mm512_set1_epi64(INT64_MIN)));
  }
  static V flip(V a, V sign) { return as_double(_mm512_xor_epi64(as_int(a), as_int(sign))); }

  static M lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static M le(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  static M ge(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
  static M eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static M both(M a, M b) { return static_cast<M>(a & b); }
  static M either(M a, M b) { return static_cast<M>(a | b); }
  static M but_not(M a, M b) { return static_cast<M>(a & ~b); }
  static M all() { return 0xff; }
  static V select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  static unsigned bits(M m) { return m; }

  // 2^(e - 52) for a positive normal a in [2^e, 2^(e + 1)).
  static V ulp(V a) {
    const __m512i exponent = _mm512_and_epi64(as_int(a), _mm512_set1_epi64(0x7ff0000000000000LL));
    return as_double(_mm512_sub_epi64(exponent, _mm512_set1_epi64(52LL << 52)));
  }
  static M mantissa_zero(V a) {
    const __m512i mantissa = _mm512_and_epi64(as_int(a), _mm512_set1_epi64(0xfffffffffffffLL));
    return _mm512_cmpeq_epi64_mask(mantissa, _mm512_setzero_si512());
  }

  // out[c][lane] = table[index[lane]][c], gathered.
  static void rows(const double (*table)[4], V index, V* out) {
    const __m256i first = _mm256_slli_epi32(_mm512_maskz_cvttpd_epi32(0xff, index), 2);
    for (int c = 0; c < 4; ++c) {
      out[c] =
          _mm512_mask_i32gather_pd(_mm512_setzero_pd(), 0xff,
                                   _mm256_add_epi32(first, _mm256_set1_epi32(c)), &table[0][0], 8);
    }
  }
};

using Lanes = TrigLanes<Twice<Avx512>>;

}  // namespace

void sin_avx512(const double* x, double* y, std::size_t n) {
  Lanes::sin_array(x, y, n);
}
void cos_avx512(const double* x, double* y, std::size_t n) {
  Lanes::cos_array(x, y, n);
}
void tan_avx512(const double* x, double* y, std::size_t n) {
  Lanes::tan_array(x, y, n);
}
void acos_avx512(const double* x, double* y, std::size_t n) {
  Lanes::acos_array(x, y, n);
}

}  // namespace hydrokit::math::detail
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
