// SPDX-License-Identifier: MIT
#pragma once

// double_double.h's exact sums and products, and the bit operations the kernels share, over the
// vectors of a kernel unit's lanes: each lane rounds as the scalar operation does, and the
// product's low part comes from the unit's fused multiply-subtract (exact, as splitting is), so
// a vector of pairs holds in each lane the pair the scalar path computes. Internal to
// hydrokit::math.
//
// Included by the lanes' kernels (exp_log_lanes.h) after the unit's `Lanes`, in an unnamed
// namespace, so that nothing here is shared with baseline code (array_kernels.h).
#include <cstddef>

namespace hydrokit::math::detail {
namespace {
namespace lanes {

using V = Lanes::V;
using I = Lanes::I;
constexpr std::size_t count = Lanes::count;

inline V broadcast(double a) {
  return V{} + a;
}
inline I bits(V v) {
  return reinterpret_cast<I>(v);
}
inline V from_bits(I i) {
  return reinterpret_cast<V>(i);
}
inline V abs(V v) {
  return from_bits(bits(v) & 0x7fffffffffffffff);
}
// The lanes' integers 0 <= i < 2^52 as doubles, exactly.
inline V to_double(I i) {
  return from_bits(i | 0x4330000000000000) - 0x1p52;
}

struct Pair {
  V hi;
  V lo;
};

inline Pair two_sum(V a, V b) {
  const V s = a + b;
  const V bb = s - a;
  const V err = (a - (s - bb)) + (b - bb);
  return {s, err};
}
inline Pair fast_two_sum(V a, V b) {
  const V s = a + b;
  return {s, b - (s - a)};
}
inline Pair two_product(V a, V b) {
  const V p = a * b;
  return {p, Lanes::multiply_subtract(a, b, p)};
}
// (a.hi + a.lo) + (b.hi + b.lo), as double_double.h's add.
inline Pair add(Pair a, Pair b) {
  const Pair s = two_sum(a.hi, b.hi);
  const Pair t = two_sum(a.lo, b.lo);
  const Pair r = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(r.hi, r.lo + t.lo);
}
inline Pair multiply(Pair a, Pair b) {
  const Pair p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
inline Pair multiply(Pair a, V b) {
  const Pair p = two_product(a.hi, b);
  return fast_two_sum(p.hi, p.lo + a.lo * b);
}

}  // namespace lanes
}  // namespace
}  // namespace hydrokit::math::detail
