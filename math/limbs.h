// SPDX-License-Identifier: MIT
#pragma once

// The one multi-word arithmetic of the accurate evaluations: unsigned integers of N 32-bit limbs,
// the least significant first, with products and quotients in 64 bits, so that any C++ target
// serves (no 128-bit type). Sums and differences wrap around modulo 2^(32 N); products,
// quotients and shifts are exact or truncate, as each says. The floating-point numbers of exp
// and log (wide_float.h) and the fixed-point numbers of the trigonometric functions
// (fixed_point.h) are thin layers over these. Internal to hydrokit::math.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hydrokit::math::detail {

template <std::size_t N>
using Limbs = std::array<std::uint32_t, N>;

/// Bit `position` of a (bit 0 the lowest), 0 outside a.
inline std::uint32_t bit(std::span<const std::uint32_t> a, int position) {
  if (position < 0 || position >= 32 * static_cast<int>(a.size())) return 0;
  return (a[position / 32] >> (position % 32)) & 1;
}

/// The number of zero bits above a's leading one bit; all of a's bits when a is zero.
inline int leading_zeros(std::span<const std::uint32_t> a) {
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != 0) return 32 * static_cast<int>(a.size() - 1 - i) + std::countl_zero(a[i]);
  }
  return 32 * static_cast<int>(a.size());
}

inline bool is_zero(std::span<const std::uint32_t> a) {
  for (const std::uint32_t w : a) {
    if (w != 0) return false;
  }
  return true;
}

/// Negative, zero or positive as a is below, equal to or above b.
template <std::size_t N>
inline int compare(const Limbs<N>& a, const Limbs<N>& b) {
  for (std::size_t i = N; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

/// a += b; the carry out of the top limb.
template <std::size_t N>
inline std::uint32_t add_into(Limbs<N>& a, const Limbs<N>& b) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    carry += std::uint64_t{a[i]} + b[i];
    a[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return static_cast<std::uint32_t>(carry);
}

/// a -= b; the borrow out of the top limb.
template <std::size_t N>
inline std::uint32_t subtract_from(Limbs<N>& a, const Limbs<N>& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint64_t t = std::uint64_t{a[i]} - b[i] - borrow;
    a[i] = static_cast<std::uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  return static_cast<std::uint32_t>(borrow);
}

/// 2^(32 N) - a, modulo 2^(32 N).
template <std::size_t N>
inline Limbs<N> negated(const Limbs<N>& a) {
  Limbs<N> r{};
  subtract_from(r, a);
  return r;
}

/// a b, exact.
template <std::size_t N, std::size_t M>
inline Limbs<N + M> product(const Limbs<N>& a, const Limbs<M>& b) {
  Limbs<N + M> p{};
  for (std::size_t i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < M; ++j) {
      // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
      carry += std::uint64_t{a[i]} * b[j] + p[i + j];
      p[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    p[i + M] = static_cast<std::uint32_t>(carry);
  }
  return p;
}

/// a /= d, truncated, for 0 < d < 2^32; the remainder.
template <std::size_t N>
inline std::uint32_t divide_into(Limbs<N>& a, std::uint32_t d) {
  std::uint64_t rest = 0;
  for (std::size_t i = N; i-- > 0;) {
    rest = (rest << 32) | a[i];
    a[i] = static_cast<std::uint32_t>(rest / d);
    rest %= d;
  }
  return static_cast<std::uint32_t>(rest);
}

/// a 2^bits truncated to N limbs, for bits >= 0.
template <std::size_t N>
inline Limbs<N> shifted_left(const Limbs<N>& a, int bits) {
  Limbs<N> r{};
  const int whole = bits / 32;
  const int part = bits % 32;
  if (whole >= static_cast<int>(N)) return r;
  if (part == 0) {
    for (int i = whole; i < static_cast<int>(N); ++i) r[i] = a[i - whole];
    return r;
  }
  for (int i = static_cast<int>(N) - 1; i > whole; --i) {
    r[i] = (a[i - whole] << part) | (a[i - whole - 1] >> (32 - part));
  }
  r[whole] = a[0] << part;
  return r;
}

/// a / 2^bits truncated, for bits >= 0.
template <std::size_t N>
inline Limbs<N> shifted_right(const Limbs<N>& a, int bits) {
  Limbs<N> r{};
  const int whole = bits / 32;
  const int part = bits % 32;
  if (whole >= static_cast<int>(N)) return r;
  const int last = static_cast<int>(N) - 1 - whole;  // r's highest nonzero limb
  if (part == 0) {
    for (int i = 0; i <= last; ++i) r[i] = a[i + whole];
    return r;
  }
  for (int i = 0; i < last; ++i) {
    r[i] = (a[i + whole] >> part) | (a[i + whole + 1] << (32 - part));
  }
  r[last] = a[N - 1] >> part;
  return r;
}

/// The M limbs of a from limb `first` up: a / 2^(32 first) truncated for first >= 0, a times
/// 2^(-32 first) for first < 0; limbs past either end of a are zero.
template <std::size_t M, std::size_t N>
inline Limbs<M> limbs_from(const Limbs<N>& a, int first) {
  Limbs<M> r{};
  for (int i = 0; i < static_cast<int>(M); ++i) {
    const int source = first + i;
    if (source >= 0 && source < static_cast<int>(N)) r[i] = a[source];
  }
  return r;
}

/// v 2^position truncated to N limbs (bits below the lowest dropped).
template <std::size_t N>
inline Limbs<N> placed(std::uint64_t v, int position) {
  const Limbs<2> parts{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  const Limbs<N + 2> wide = limbs_from<N + 2>(parts, 0);
  if (position >= 0) return limbs_from<N>(shifted_left(wide, position % 32), -(position / 32));
  if (-position >= 64) return Limbs<N>{};
  return limbs_from<N>(shifted_right(wide, -position), 0);
}

/// a / b truncated to N limbs, for b nonzero: long division, one bit at a time.
template <std::size_t N, std::size_t M>
inline Limbs<N> quotient(const Limbs<N>& a, const Limbs<M>& b) {
  // The remainder stays below 2b < 2^(32 M + 1): one limb more than b's.
  Limbs<M + 1> rest{};
  const Limbs<M + 1> divisor = limbs_from<M + 1>(b, 0);
  Limbs<N> q{};
  for (int position = 32 * static_cast<int>(N) - leading_zeros(a) - 1; position >= 0; --position) {
    // rest = 2 rest + a's next bit.
    std::uint32_t in = bit(a, position);
    for (std::uint32_t& w : rest) {
      const std::uint32_t out = w >> 31;
      w = (w << 1) | in;
      in = out;
    }
    if (compare(rest, divisor) >= 0) {
      subtract_from(rest, divisor);
      q[position / 32] |= std::uint32_t{1} << (position % 32);
    }
  }
  return q;
}

// ---- Conversions from and to double ----------------------------------------------------------

/// A finite double as (negative ? -1 : 1) mantissa 2^exponent: mantissa below 2^53, and at least
/// 2^52 unless the double is subnormal or zero.
struct DoubleParts {
  std::uint64_t mantissa;
  int exponent;
  bool negative;
};
DoubleParts double_parts(double v);

/// v 2^n, exact wherever the result is a double (or overflows to infinity).
double scale_by_power_of_two(double v, int n);

/// The double nearest (negative ? -1 : 1) a 2^scale, ties to even, for a value known as that
/// within relative error 2^-error_bits (a nonzero). When the value may lie on either side of a
/// midpoint between two doubles, near_midpoint is set: midpoint_odd * 2^midpoint_exponent is that
/// midpoint (midpoint_odd odd), for the caller to decide exactly, and even is its neighbour with
/// an even last bit, the rounding of a value that is the midpoint. Subnormal results and overflow
/// to infinity included.
struct Rounded {
  double value;
  bool near_midpoint;
  double even;
  std::uint64_t midpoint_odd;
  int midpoint_exponent;
};
Rounded round_to_double(std::span<const std::uint32_t> a, int scale, bool negative, int error_bits);

}  // namespace hydrokit::math::detail
