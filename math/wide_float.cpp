// SPDX-License-Identifier: MIT
#include "wide_float.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>

#include "exp_log_tables.h"

namespace hydrokit::math::detail {
namespace {

std::atomic<std::uint64_t> accurate_count{0};

using Limbs = std::array<std::uint32_t, Wide::limbs>;

bool is_zero(const Wide& a) {
  return a.limb[Wide::limbs - 1] == 0;
}

// The N-limb number shifted by `bits` towards the top (left) or the bottom (right), truncated.
template <std::size_t N>
std::array<std::uint32_t, N> shifted_left(const std::array<std::uint32_t, N>& a, int bits) {
  std::array<std::uint32_t, N> r{};
  const int whole = bits / 32;
  const int part = bits % 32;
  for (int i = static_cast<int>(N) - 1; i - whole >= 0; --i) {
    std::uint64_t v = static_cast<std::uint64_t>(a[i - whole]) << part;
    if (part != 0 && i - whole - 1 >= 0) v |= a[i - whole - 1] >> (32 - part);
    r[i] = static_cast<std::uint32_t>(v);
  }
  return r;
}

Limbs shifted_right(const Limbs& a, int bits) {
  Limbs r{};
  if (bits >= 32 * Wide::limbs) return r;
  const int whole = bits / 32;
  const int part = bits % 32;
  for (int i = 0; i + whole < Wide::limbs; ++i) {
    std::uint64_t v = a[i + whole] >> part;
    if (part != 0 && i + whole + 1 < Wide::limbs) {
      v |= static_cast<std::uint64_t>(a[i + whole + 1]) << (32 - part);
    }
    r[i] = static_cast<std::uint32_t>(v);
  }
  return r;
}

Wide normalized(Limbs limb, int exponent, bool negative) {
  int top = Wide::limbs - 1;
  while (top >= 0 && limb[top] == 0) --top;
  if (top < 0) return Wide{{}, 0, false};
  const int zeros = (Wide::limbs - 1 - top) * 32 + std::countl_zero(limb[top]);
  return Wide{shifted_left(limb, zeros), exponent - zeros, negative};
}

// |a| >= |b|?
bool not_smaller(const Wide& a, const Wide& b) {
  if (is_zero(b)) return true;
  if (is_zero(a)) return false;
  if (a.exponent != b.exponent) return a.exponent > b.exponent;
  for (int i = Wide::limbs - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] > b.limb[i];
  }
  return true;
}

// |a| + |b| or |a| - |b| for |a| >= |b|, with a's sign.
Wide combine(const Wide& a, const Wide& b, bool subtract_magnitudes) {
  const Limbs bb = shifted_right(b.limb, a.exponent - b.exponent);
  Limbs r{};
  if (!subtract_magnitudes) {
    std::uint64_t carry = 0;
    for (int i = 0; i < Wide::limbs; ++i) {
      const std::uint64_t s = static_cast<std::uint64_t>(a.limb[i]) + bb[i] + carry;
      r[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    if (carry == 0) return Wide{r, a.exponent, a.negative};
    r = shifted_right(r, 1);
    r[Wide::limbs - 1] |= 0x80000000u;
    return Wide{r, a.exponent + 1, a.negative};
  }
  std::uint64_t borrow = 0;
  for (int i = 0; i < Wide::limbs; ++i) {
    const std::uint64_t d = static_cast<std::uint64_t>(a.limb[i]) - bb[i] - borrow;
    r[i] = static_cast<std::uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
  return normalized(r, a.exponent, a.negative);
}

}  // namespace

Wide wide_from(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // of the mantissa's last bit
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  Limbs limb{};
  limb[Wide::limbs - 1] = static_cast<std::uint32_t>(mantissa >> 21);
  limb[Wide::limbs - 2] = static_cast<std::uint32_t>(mantissa << 11);
  // mantissa * 2^exponent = 0.limbs * 2^(exponent + 53)
  return normalized(limb, exponent + 53, negative);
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
  std::array<std::uint32_t, 2 * Wide::limbs> p{};
  for (int i = 0; i < Wide::limbs; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < Wide::limbs; ++j) {
      const std::uint64_t t = static_cast<std::uint64_t>(a.limb[i]) * b.limb[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    p[i + Wide::limbs] = static_cast<std::uint32_t>(carry);
  }
  int exponent = a.exponent + b.exponent;
  if ((p[2 * Wide::limbs - 1] >> 31) == 0) {
    p = shifted_left(p, 1);
    exponent -= 1;
  }
  Limbs r;
  for (int i = 0; i < Wide::limbs; ++i) r[i] = p[i + Wide::limbs];
  return Wide{r, exponent, a.negative != b.negative};
}

Wide divide(const Wide& a, std::uint32_t d) {
  // One limb more than a's: the quotient of a normalized a by d < 2^32 loses at most 32 leading
  // bits, which that limb refills.
  std::array<std::uint32_t, Wide::limbs + 1> q{};
  std::uint64_t remainder = 0;
  for (int i = Wide::limbs - 1; i >= 0; --i) {
    const std::uint64_t current = (remainder << 32) | a.limb[i];
    q[i + 1] = static_cast<std::uint32_t>(current / d);
    remainder = current % d;
  }
  q[0] = static_cast<std::uint32_t>((remainder << 32) / d);
  int top = Wide::limbs;
  while (top >= 0 && q[top] == 0) --top;
  if (top < 0) return Wide{{}, 0, false};
  const int zeros = (Wide::limbs - top) * 32 + std::countl_zero(q[top]);
  q = shifted_left(q, zeros);
  Limbs r;
  for (int i = 0; i < Wide::limbs; ++i) r[i] = q[i + 1];
  return Wide{r, a.exponent - zeros, a.negative};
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
  auto bit = [&w](int i) { return (w.limb[i / 32] >> (i % 32)) & 1u; };
  const int lead = w.exponent - 1;  // w is in [2^lead, 2^(lead+1))
  const int kept = lead >= -1022 ? 53 : lead + 1075;
  const double sign = w.negative ? -1.0 : 1.0;
  if (kept < 0) return Rounded{sign * 0.0, false, sign * 0.0, 0, 0};
  std::uint64_t q = 0;
  for (int i = 255; i > 255 - kept; --i) q = (q << 1) | bit(i);
  const int round_position = 255 - kept;
  const bool round_bit = bit(round_position) != 0;
  // The value may lie on the other side of the midpoint when every bit below the round bit
  // down to the error's scale is the round bit's complement.
  bool near = true;
  for (int i = round_position - 1; i >= 257 - error_bits && i >= 0; --i) {
    if ((bit(i) != 0) == round_bit) {
      near = false;
      break;
    }
  }
  const int unit = lead - kept + 1;  // exponent of q's last bit
  const double value =
      sign * scale_by_power_of_two(static_cast<double>(q + (round_bit ? 1 : 0)), unit);
  const double even = sign * scale_by_power_of_two(static_cast<double>(q + (q & 1)), unit);
  return Rounded{value, near, even, 2 * q + 1, unit - 1};
}

std::uint64_t accurate_evaluations() {
  return accurate_count.load(std::memory_order_relaxed);
}

void count_accurate_evaluation() {
  accurate_count.fetch_add(1, std::memory_order_relaxed);
}

double scale_by_power_of_two(double v, int n) {
  auto power = [](int e) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
  };
  while (n > 1023) {
    v *= power(1023);
    n -= 1023;
  }
  while (n < -1022) {
    v *= power(-1022);
    n += 1022;
  }
  return v * power(n);
}

}  // namespace hydrokit::math::detail
