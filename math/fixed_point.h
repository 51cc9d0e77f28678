// SPDX-License-Identifier: MIT
#pragma once

// Wide fixed-point numbers for the accurate evaluations: 416 bits after the binary point and 32
// before it, in 32-bit words (products in 64 bits, so any C++ target serves). Sums and
// differences wrap around modulo 2^32 like unsigned integers, so an alternating series summed
// term by term is exact however its partial sums go, as long as its value is in [0, 2^32).
// Products and quotients are truncated: each costs at most one unit of the last place (2^-416).
// Internal to hydrokit::math.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace hydrokit::math::detail {

constexpr int fixed_fraction_words = 13;
constexpr int fixed_words = fixed_fraction_words + 1;
constexpr int fixed_fraction_bits = 32 * fixed_fraction_words;

/// Word 0 is the least significant; word 13 is the integer part.
using Fixed = std::array<std::uint32_t, fixed_words>;

inline Fixed fixed_from_integer(std::uint32_t n) {
  Fixed v{};
  v[fixed_fraction_words] = n;
  return v;
}

inline bool is_zero(const Fixed& a) {
  for (const std::uint32_t w : a) {
    if (w != 0) return false;
  }
  return true;
}

inline Fixed operator+(const Fixed& a, const Fixed& b) {
  Fixed s;
  std::uint64_t carry = 0;
  for (int i = 0; i < fixed_words; ++i) {
    carry += std::uint64_t{a[i]} + b[i];
    s[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return s;
}

inline Fixed operator-(const Fixed& a, const Fixed& b) {
  Fixed d;
  std::uint64_t borrow = 0;
  for (int i = 0; i < fixed_words; ++i) {
    const std::uint64_t t = std::uint64_t{a[i]} - b[i] - borrow;
    d[i] = static_cast<std::uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  return d;
}

inline bool operator<(const Fixed& a, const Fixed& b) {
  for (int i = fixed_words - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

/// a * b truncated; the product must be below 2^32.
inline Fixed operator*(const Fixed& a, const Fixed& b) {
  std::array<std::uint32_t, 2 * fixed_words> p{};
  for (int i = 0; i < fixed_words; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < fixed_words; ++j) {
      carry += std::uint64_t{a[i]} * b[j] + p[i + j];
      p[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    p[i + fixed_words] = static_cast<std::uint32_t>(carry);
  }
  Fixed r;
  for (int i = 0; i < fixed_words; ++i) r[i] = p[i + fixed_fraction_words];
  return r;
}

/// a / d truncated, for 0 < d < 2^32.
inline Fixed divide(const Fixed& a, std::uint32_t d) {
  Fixed q;
  std::uint64_t rest = 0;
  for (int i = fixed_words - 1; i >= 0; --i) {
    rest = (rest << 32) | a[i];
    q[i] = static_cast<std::uint32_t>(rest / d);
    rest %= d;
  }
  return q;
}

/// a * 2^bits, for values that stay below 2^32.
inline Fixed shift_left(const Fixed& a, int bits) {
  Fixed r{};
  const int words = bits / 32;
  const int rest = bits % 32;
  for (int i = fixed_words - 1; i >= words; --i) {
    std::uint32_t w = a[i - words] << rest;
    if (rest != 0 && i - words - 1 >= 0) w |= a[i - words - 1] >> (32 - rest);
    r[i] = w;
  }
  return r;
}

/// The number of leading zero bits of a below the integer part's lowest bit, for 0 < a < 1.
inline int fraction_leading_zeros(const Fixed& a) {
  for (int i = fixed_fraction_words - 1; i >= 0; --i) {
    if (a[i] != 0) return 32 * (fixed_fraction_words - 1 - i) + std::countl_zero(a[i]);
  }
  return fixed_fraction_bits;
}

/// a / b truncated, for b > 0 and a quotient below 2^32: long division, one bit at a time.
inline Fixed divide(const Fixed& a, const Fixed& b) {
  // The dividend a * 2^416 has 2 * 14 words; the remainder stays below 2b < 2^449.
  std::array<std::uint32_t, fixed_words + 1> rest{};
  std::array<std::uint32_t, fixed_words + 1> divisor{};
  for (int i = 0; i < fixed_words; ++i) divisor[i] = b[i];
  Fixed q{};
  constexpr int dividend_bits = 32 * fixed_words + fixed_fraction_bits;
  for (int bit = dividend_bits - 1; bit >= 0; --bit) {
    // rest = 2 rest + the dividend's next bit.
    const int source = bit - fixed_fraction_bits;
    std::uint32_t in = source >= 0 ? (a[source / 32] >> (source % 32)) & 1 : 0;
    for (int i = 0; i <= fixed_words; ++i) {
      const std::uint32_t out = rest[i] >> 31;
      rest[i] = (rest[i] << 1) | in;
      in = out;
    }
    bool fits = true;
    for (int i = fixed_words; i >= 0; --i) {
      if (rest[i] != divisor[i]) {
        fits = rest[i] > divisor[i];
        break;
      }
    }
    if (fits) {
      std::uint64_t borrow = 0;
      for (int i = 0; i <= fixed_words; ++i) {
        const std::uint64_t t = std::uint64_t{rest[i]} - divisor[i] - borrow;
        rest[i] = static_cast<std::uint32_t>(t);
        borrow = (t >> 32) & 1;
      }
      if (bit < 32 * fixed_words) q[bit / 32] |= std::uint32_t{1} << (bit % 32);
    }
  }
  return q;
}

/// The double nearest a * 2^scale (ties to even), for a > 0 and a normal result. The value's
/// error (a few units of 2^-416) cannot change that double unless the exact value lies within
/// that error of a midpoint between two doubles, which needs some 360 equal bits after the 53rd.
inline double round_to_double(const Fixed& a, int scale) {
  int top = 32 * fixed_words - 1;  // the position of a's leading bit, bit 0 the lowest
  while (((a[top / 32] >> (top % 32)) & 1) == 0) --top;
  const auto bit = [&a](int position) -> std::uint64_t {
    return position >= 0 ? (a[position / 32] >> (position % 32)) & 1 : 0;
  };
  std::uint64_t mantissa = 0;
  for (int position = top; position > top - 53; --position) {
    mantissa = (mantissa << 1) | bit(position);
  }
  const std::uint64_t half = bit(top - 53);
  bool sticky = false;
  for (int position = top - 54; position >= 0 && !sticky; --position) sticky = bit(position) != 0;
  if (half != 0 && (sticky || (mantissa & 1) != 0)) ++mantissa;
  // A carry out to 2^53 is still exact as a double.
  return std::ldexp(static_cast<double>(mantissa), top - 52 - fixed_fraction_bits + scale);
}

}  // namespace hydrokit::math::detail
