// SPDX-License-Identifier: MIT
#pragma once

// Wide fixed-point numbers for the accurate evaluations of the trigonometric functions: 416 bits
// after the binary point and 32 before it, as 14 limbs (limbs.h). Sums and differences wrap
// around modulo 2^32 like unsigned integers, so an alternating series summed term by term is
// exact however its partial sums go, as long as its value is in [0, 2^32). Products and
// quotients are truncated: each costs at most one unit of the last place (2^-416).
// Internal to hydrokit::math.

#include <cstdint>

#include "limbs.h"

namespace hydrokit::math::detail {

constexpr int fixed_fraction_words = 13;
constexpr int fixed_words = fixed_fraction_words + 1;
constexpr int fixed_fraction_bits = 32 * fixed_fraction_words;

/// Limb 13 is the integer part.
using Fixed = Limbs<fixed_words>;

inline Fixed fixed_from_integer(std::uint32_t n) {
  Fixed v{};
  v[fixed_fraction_words] = n;
  return v;
}

/// v truncated to fixed point, for 0 <= v < 2^32.
inline Fixed fixed_from_double(double v) {
  const DoubleParts p = double_parts(v);
  return placed<fixed_words>(p.mantissa, p.exponent + fixed_fraction_bits);
}

inline Fixed operator+(Fixed a, const Fixed& b) {
  add_into(a, b);
  return a;
}

inline Fixed operator-(Fixed a, const Fixed& b) {
  subtract_from(a, b);
  return a;
}

/// a * b truncated; the product must be below 2^32.
inline Fixed operator*(const Fixed& a, const Fixed& b) {
  return limbs_from<fixed_words>(product(a, b), fixed_fraction_words);
}

/// a / d truncated, for 0 < d < 2^32.
inline Fixed divide(Fixed a, std::uint32_t d) {
  divide_into(a, d);
  return a;
}

/// a / b truncated, for b > 0 and a quotient below 2^32.
inline Fixed divide(const Fixed& a, const Fixed& b) {
  const auto dividend = limbs_from<2 * fixed_words>(a, -fixed_fraction_words);  // a 2^416
  return limbs_from<fixed_words>(quotient(dividend, b), 0);
}

/// The double nearest a * 2^scale (ties to even), for a > 0 and a normal result. The value's
/// error (a few units of 2^-416) cannot change that double unless the exact value lies within
/// that error of a midpoint between two doubles, which needs some 360 equal bits after the 53rd.
inline double round_to_double(const Fixed& a, int scale) {
  // No midpoint is looked for, so the error's size is not needed.
  return round_to_double(a, scale - fixed_fraction_bits, false, 0).value;
}

}  // namespace hydrokit::math::detail
