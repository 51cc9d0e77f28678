// SPDX-License-Identifier: MIT
#include "wide_float.h"

#include <atomic>
#include <bit>
#include <cstddef>

#include "exp_log_tables.h"

namespace hydrokit::math::detail {
namespace {

std::atomic<std::uint64_t> accurate_count{0};

constexpr int bits = 32 * Wide::limbs;

bool is_zero(const Wide& a) {
  return a.limb[Wide::limbs - 1] == 0;
}

// (negative ? -1 : 1) 0.a 2^exponent (a of M limbs), normalized and truncated to a Wide.
template <std::size_t M>
Wide normalized(const Limbs<M>& a, int exponent, bool negative) {
  constexpr int n = Wide::limbs;
  const int zeros = leading_zeros(a);
  if (zeros == 32 * static_cast<int>(M)) return Wide{{}, 0, false};
  // The limbs below the zero ones, with one more for the bits that the shift brings up.
  const int first = static_cast<int>(M) - n - zeros / 32;
  if (zeros % 32 == 0) return Wide{limbs_from<n>(a, first), exponent - zeros, negative};
  const auto top = limbs_from<n + 1>(a, first - 1);
  return Wide{limbs_from<n>(shifted_left(top, zeros % 32), 1), exponent - zeros, negative};
}

// |a| >= |b|?
bool not_smaller(const Wide& a, const Wide& b) {
  if (is_zero(b)) return true;
  if (is_zero(a)) return false;
  if (a.exponent != b.exponent) return a.exponent > b.exponent;
  return compare(a.limb, b.limb) >= 0;
}

// |a| + |b| or |a| - |b| for |a| >= |b|, with a's sign.
Wide combine(const Wide& a, const Wide& b, bool subtract_magnitudes) {
  const int distance = a.exponent - b.exponent;
  const Limbs<Wide::limbs> bb =
      distance >= bits ? Limbs<Wide::limbs>{} : shifted_right(b.limb, distance);
  Limbs<Wide::limbs> r = a.limb;
  if (subtract_magnitudes) {
    subtract_from(r, bb);
    return normalized(r, a.exponent, a.negative);
  }
  if (add_into(r, bb) == 0) return Wide{r, a.exponent, a.negative};
  r = shifted_right(r, 1);
  r[Wide::limbs - 1] |= 0x80000000u;
  return Wide{r, a.exponent + 1, a.negative};
}

}  // namespace

Wide wide_from(double v) {
  const DoubleParts p = double_parts(v);
  if (p.mantissa == 0) return Wide{{}, 0, false};
  // mantissa 2^exponent = 0.m 2^(exponent + 64 - zeros), m the mantissa moved to the top of 64
  // bits.
  const int zeros = std::countl_zero(p.mantissa);
  return Wide{placed<Wide::limbs>(p.mantissa << zeros, bits - 64), p.exponent + 64 - zeros,
              p.negative};
}

Wide add(const Wide& a, const Wide& b) {
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  const bool bigger_a = not_smaller(a, b);
  const Wide& big = bigger_a ? a : b;
  const Wide& small = bigger_a ? b : a;
  return combine(big, small, a.negative != b.negative);
}

Wide subtract(const Wide& a, Wide b) {
  if (!is_zero(b)) b.negative = !b.negative;
  return add(a, b);
}

Wide multiply(const Wide& a, const Wide& b) {
  if (is_zero(a) || is_zero(b)) return Wide{{}, 0, false};
  // Of normalized factors, the product has at most one leading zero bit.
  return normalized(product(a.limb, b.limb), a.exponent + b.exponent, a.negative != b.negative);
}

Wide divide(const Wide& a, std::uint32_t d) {
  // One limb more than a's: the quotient of a normalized a by d < 2^32 loses at most 32 leading
  // bits, which that limb refills.
  Limbs<Wide::limbs + 1> q = limbs_from<Wide::limbs + 1>(a.limb, -1);
  divide_into(q, d);
  return normalized(q, a.exponent, a.negative);
}

Wide scaled(Wide a, int power_of_two) {
  if (!is_zero(a)) a.exponent += power_of_two;
  return a;
}

double approximate(const Wide& a) {
  if (is_zero(a)) return 0.0;
  const std::uint64_t top =
      (static_cast<std::uint64_t>(a.limb[Wide::limbs - 1]) << 32) | a.limb[Wide::limbs - 2];
  const double v = scale_by_power_of_two(static_cast<double>(top), a.exponent - 64);
  return a.negative ? -v : v;
}

Wide exp_wide(const Wide& t) {
  // t = k ln2 + r, |r| <= 0.35; exp(r) = exp(r / 2^12)^(2^12), the inner one by its Taylor
  // series to the 16th power (the next term is below 2^-270).
  constexpr double shifter = 0x1.8p52;
  const double k = (approximate(t) * 0x1.71547652b82fep0 + shifter) - shifter;
  const Wide r = subtract(t, multiply(wide_from(k), wide_log_two));
  const Wide s = scaled(r, -12);
  const Wide one = wide_from(1.0);
  Wide p = one;
  for (std::uint32_t i = 16; i >= 1; --i) p = add(one, divide(multiply(s, p), i));
  for (int i = 0; i < 12; ++i) p = multiply(p, p);
  return scaled(p, static_cast<int>(k));
}

Wide log_wide(double x, double y0_hi, double y0_lo) {
  // One step of Newton's method from y0: log x = y0 + log(1 + d), d = x exp(-y0) - 1.
  Wide y0 = add(wide_from(y0_hi), wide_from(y0_lo));
  Wide minus_y0 = y0;
  if (!is_zero(minus_y0)) minus_y0.negative = !minus_y0.negative;
  const Wide d = subtract(multiply(wide_from(x), exp_wide(minus_y0)), wide_from(1.0));
  const Wide d2 = multiply(d, d);
  const Wide series = add(subtract(d, scaled(d2, -1)), divide(multiply(d2, d), 3));
  return add(y0, series);
}

Rounded round_to_double(const Wide& w, int error_bits) {
  if (is_zero(w)) return Rounded{0.0, false, 0.0, 0, 0};
  return round_to_double(w.limb, w.exponent - bits, w.negative, error_bits);
}

std::uint64_t accurate_evaluations() {
  return accurate_count.load(std::memory_order_relaxed);
}

void count_accurate_evaluation() {
  accurate_count.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace hydrokit::math::detail
