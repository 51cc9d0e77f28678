// SPDX-License-Identifier: MIT
// sin, cos, tan and acos over arrays, two vectors of four lanes at a time with AVX2 and FMA. The
// unit selects its instruction set itself, so that every build that lists it compiles it as it is
// (the rest of the library stays baseline), and runs only where the processor has it (arrays.cpp);
// see array_kernels.h for what such a unit may hold.
#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif
#include <immintrin.h>

#include <cstddef>

#include "array_kernels.h"
#include "trig_lanes.h"

namespace hydrokit::math::detail {
namespace {

struct Avx2 {
  using V = __m256d;
  using M = __m256d;  // all ones or all zeros in each lane
  static constexpr int width = 4;

  static V set(double v) { return _mm256_set1_pd(v); }
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  static V floor(V a) { return _mm256_floor_pd(a); }
  static V sqrt(V a) { return _mm256_sqrt_pd(a); }
  static V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static V sign(V a) { return _mm256_and_pd(_mm256_set1_pd(-0.0), a); }
  static V flip(V a, V sign) { return _mm256_xor_pd(a, sign); }

  static M lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M le(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static M ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static M eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static M both(M a, M b) { return _mm256_and_pd(a, b); }
  static M either(M a, M b) { return _mm256_or_pd(a, b); }
  static M but_not(M a, M b) { return _mm256_andnot_pd(b, a); }
  static M all() { return _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }
  static V select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  static unsigned bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }

  // 2^(e - 52) for a positive normal a in [2^e, 2^(e + 1)).
  static V ulp(V a) {
    const __m256i exponent =
        _mm256_and_si256(_mm256_castpd_si256(a), _mm256_set1_epi64x(0x7ff0000000000000LL));
    return _mm256_castsi256_pd(_mm256_sub_epi64(exponent, _mm256_set1_epi64x(52LL << 52)));
  }
  static M mantissa_zero(V a) {
    const __m256i mantissa =
        _mm256_and_si256(_mm256_castpd_si256(a), _mm256_set1_epi64x(0xfffffffffffffLL));
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(mantissa, _mm256_setzero_si256()));
  }

  // out[c][lane] = table[index[lane]][c]: four rows of four loaded whole and transposed.
  static void rows(const double (*table)[4], V index, V* out) {
    alignas(16) int i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm256_cvttpd_epi32(index));
    const V r0 = _mm256_loadu_pd(table[i[0]]);
    const V r1 = _mm256_loadu_pd(table[i[1]]);
    const V r2 = _mm256_loadu_pd(table[i[2]]);
    const V r3 = _mm256_loadu_pd(table[i[3]]);
    const V low01 = _mm256_unpacklo_pd(r0, r1);  // r0[0] r1[0] r0[2] r1[2]
    const V high01 = _mm256_unpackhi_pd(r0, r1);
    const V low23 = _mm256_unpacklo_pd(r2, r3);
    const V high23 = _mm256_unpackhi_pd(r2, r3);
    out[0] = _mm256_permute2f128_pd(low01, low23, 0x20);
    out[1] = _mm256_permute2f128_pd(high01, high23, 0x20);
    out[2] = _mm256_permute2f128_pd(low01, low23, 0x31);
    out[3] = _mm256_permute2f128_pd(high01, high23, 0x31);
  }
};

using Lanes = TrigLanes<Twice<Avx2>>;

}  // namespace

void sin_avx2(const double* x, double* y, std::size_t n) {
  Lanes::sin_array(x, y, n);
}
void cos_avx2(const double* x, double* y, std::size_t n) {
  Lanes::cos_array(x, y, n);
}
void tan_avx2(const double* x, double* y, std::size_t n) {
  Lanes::tan_array(x, y, n);
}
void acos_avx2(const double* x, double* y, std::size_t n) {
  Lanes::acos_array(x, y, n);
}

}  // namespace hydrokit::math::detail
#if defined(__clang__)
#pragma clang attribute pop
#endif
#endif
