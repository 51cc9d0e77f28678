// SPDX-License-Identifier: MIT
#pragma once

// Exact building blocks of the functions' evaluations: sums and products of doubles kept as an
// unevaluated pair hi + lo. Internal to hydrokit::math.
//
// Every step is exact or has a known bound, so the functions' rounding tests can be trusted. A
// product is exact either by a fused multiply-add, where the target has one in hardware, or by
// Dekker's splitting: both give the same pair, so the choice changes speed, never a bit.

#include <cfloat>
#include <cmath>

// The sums and products are exact only when each operation rounds to double, not to a wider
// register (x87): on 32-bit x86, build with -msse2 -mfpmath=sse.
static_assert(FLT_EVAL_METHOD == 0, "hydrokit::math needs double arithmetic in double registers");

namespace hydrokit::math::detail {

struct DoubleDouble {
  double hi;
  double lo;
};

// hi + lo == a + b exactly, for any a and b (no overflow).
inline DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double err = (a - (s - bb)) + (b - bb);
  return {s, err};
}

// The same, when |a| >= |b| (or a == 0).
inline DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// hi + lo == a * b exactly, for products that neither overflow nor underflow.
inline DoubleDouble two_product(double a, double b) {
  const double p = a * b;
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(__s390x__)
  return {p, __builtin_fma(a, b, -p)};
#else
  constexpr double splitter = 134217729.0;  // 2^27 + 1
  const double ca = splitter * a;
  const double a_hi = ca - (ca - a);
  const double a_lo = a - a_hi;
  const double cb = splitter * b;
  const double b_hi = cb - (cb - b);
  const double b_lo = b - b_hi;
  const double err = ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
  return {p, err};
#endif
}

// (a.hi + a.lo) + (b.hi + b.lo), relative error below 2^-102 or so when no cancellation.
inline DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = two_sum(a.hi, b.hi);
  const DoubleDouble t = two_sum(a.lo, b.lo);
  DoubleDouble r = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(r.hi, r.lo + t.lo);
}

// add, when |a.hi| >= |b.hi| or a.hi = 0: its first sum is then exact by the fast form, which
// gives the pair that two_sum gives, so the result is add's, bit for bit, in fewer operations.
inline DoubleDouble add_larger(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = fast_two_sum(a.hi, b.hi);
  const DoubleDouble t = two_sum(a.lo, b.lo);
  DoubleDouble r = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(r.hi, r.lo + t.lo);
}

// (a.hi + a.lo) * (b.hi + b.lo), relative error below 2^-102.
inline DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// (a.hi + a.lo) * b.
inline DoubleDouble multiply(DoubleDouble a, double b) {
  const DoubleDouble p = two_product(a.hi, b);
  return fast_two_sum(p.hi, p.lo + a.lo * b);
}

}  // namespace hydrokit::math::detail
