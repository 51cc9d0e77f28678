// SPDX-License-Identifier: MIT
// Number text: one token read exactly, and the exact digits of integer, fixed and exponent
// fields. Layout (field widths, asterisks, NaN and Infinity, the 0 before the point) is the
// record writer's.
#pragma once

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace hydrokit::io {

/// A double seen through its bits, so that classifying it raises no floating-point flag (an
/// ordered comparison with a NaN raises "invalid", one with a subnormal "denormal").
struct DoubleBits {
  explicit DoubleBits(double v) : bits(std::bit_cast<std::uint64_t>(v)) {}
  bool negative() const { return (bits >> 63) != 0; }
  bool nan() const { return (bits & ~sign) > inf_bits; }
  bool infinite() const { return (bits & ~sign) == inf_bits; }
  bool zero() const { return (bits & ~sign) == 0; }
  bool subnormal() const { return !zero() && (bits & inf_bits) == 0; }

  static constexpr std::uint64_t sign = std::uint64_t{1} << 63;
  static constexpr std::uint64_t inf_bits = std::uint64_t{0x7ff} << 52;
  std::uint64_t bits;
};

enum class Parsed : std::uint8_t { ok, malformed, out_of_range };

/// An optional sign and decimal digits, the whole of `text`, within 32 bits. `value` is set
/// only on success.
Parsed parse_integer(std::string_view text, std::int32_t& value);

/// An optional sign, then digits with an optional point and an optional exponent (E or D, either
/// case, then an optionally signed integer), the whole of `text`; or NaN, Inf or Infinity in any
/// case. The value is the correctly rounded double; beyond the range of doubles it is what IEEE
/// rounding gives, an infinity or a zero. `value` is set only on success.
Parsed parse_real(std::string_view text, double& value);

/// The fast paths that parse_integer and parse_real take first, for a reader that scans its
/// buffer once: each reads a number at `first` (before `last`) and returns where the number
/// ends, or nullptr when it is not one that the fast path reads. Whether the number is the whole
/// token is the caller's to check; when it is not, or on nullptr, the caller falls back to the
/// parse_ function on the whole token.
///
/// scan_integer: an optional sign and at most ten digits, within 32 bits.
inline const char* scan_integer(const char* first, const char* last, std::int32_t& value);
/// scan_short_decimal: an optional sign, digits with an optional point and an optional exponent
/// of at most four digits, with at most 19 digits whose integer is at most 2^53 and a decimal
/// exponent of at most 22 in magnitude: an exact integer multiplied or divided by an exact power
/// of ten, one correctly rounded operation, the correctly rounded value.
inline const char* scan_short_decimal(const char* first, const char* last, double& value);

/// parse_real without its fast path for short decimal numbers: every token through the general
/// exact conversion. The reference that parse_real is tested against.
Parsed parse_real_exactly(std::string_view text, double& value);

namespace digits_detail {

[[gnu::always_inline]] inline bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// 10^k, for k from 0 to 19.
inline constexpr std::uint64_t powers_of_ten[] = {1,
                                                  10,
                                                  100,
                                                  1000,
                                                  10000,
                                                  100000,
                                                  1000000,
                                                  10000000,
                                                  100000000,
                                                  1000000000,
                                                  10000000000,
                                                  100000000000,
                                                  1000000000000,
                                                  10000000000000,
                                                  100000000000000,
                                                  1000000000000000,
                                                  10000000000000000,
                                                  100000000000000000,
                                                  1000000000000000000,
                                                  10000000000000000000u};

inline constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `v`, at least one, ending just before `end`, two at a time; returns where they
// begin.
[[gnu::always_inline]] inline char* pair_digits(std::uint32_t v, char* end) {
  for (; v >= 100; v /= 100) {
    end -= 2;
    std::memcpy(end, pairs + 2 * (v % 100), 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, pairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// Exactly `count` digits of `v` (below 10^count), ending just before `end`: a loop that a
// constant count unrolls.
[[gnu::always_inline]] inline void exact_digits(std::uint32_t v, int count, char* end) {
  for (; count >= 2; count -= 2, v /= 100) {
    end -= 2;
    std::memcpy(end, pairs + 2 * (v % 100), 2);
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v);
}

}  // namespace digits_detail

/// Writes the decimal digits of `v`, at least `least` of them (zero-filled), to end just before
/// `end`; returns where they begin. Two digits at a time, in 32-bit arithmetic once they fit.
[[gnu::always_inline]] inline char* put_digits(std::uint64_t v, int least, char* end) {
  char* const last = end;
  for (; v > 0xffffffffu; v /= 100) {
    end -= 2;
    std::memcpy(end, digits_detail::pairs + 2 * (v % 100), 2);
  }
  end = digits_detail::pair_digits(static_cast<std::uint32_t>(v), end);
  while (last - end < least) *--end = '0';
  return end;
}

namespace scan_detail {

// Eight bytes of text as one integer, the first byte the lowest, whatever the target's order.
[[gnu::always_inline]] inline std::uint64_t load_eight(const char* p) {
  std::uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, p, 8);
  } else {
    for (int k = 0; k < 8; ++k) x |= std::uint64_t{static_cast<unsigned char>(p[k])} << 8 * k;
  }
  return x;
}

inline constexpr std::uint64_t zeros = 0x3030303030303030u;  // '0' in every byte

// A byte's digit, 10 or more when it is not one.
[[gnu::always_inline]] inline std::uint64_t digit_of(char c) {
  return static_cast<std::uint64_t>(static_cast<unsigned char>(c)) - '0';
}

// The bytes of eight less '0' each (`d`) that are not digits, bit 7 of each. A byte below '0'
// borrows from the bytes after it, and one above '9' may carry into them, but never into the
// bytes before it: up to the first byte that is not a digit, each byte is found as it stands.
[[gnu::always_inline]] inline std::uint64_t not_digits(std::uint64_t d) {
  return ((d + 0x7676767676767676u) | d) & 0x8080808080808080u;
}

// The bytes of eight that are not digits, points or slashes ('.' to '9'), bit 7 of each; exact
// up to the first of them, as not_digits() is.
[[gnu::always_inline]] inline std::uint64_t not_in_number(std::uint64_t x) {
  const std::uint64_t d = x - 0x2e2e2e2e2e2e2e2eu;
  return ((d + 0x7474747474747474u) | d) & 0x8080808080808080u;
}

// The number of bytes before the first byte marked in `marks` (not 0), 0 to 7.
[[gnu::always_inline]] inline unsigned digits_before(std::uint64_t marks) {
  return static_cast<unsigned>(__builtin_ctzll(marks)) >> 3;  // marks is not 0: no test for it
}

// The integer of eight digits' values, one a byte, the first the lowest byte: combined in pairs,
// then fours and eights, two multiplications.
[[gnu::always_inline]] inline std::uint64_t eight_digits(std::uint64_t d) {
  d = d * 10 + (d >> 8);  // the pair of digits 2k, 2k + 1 in byte 2k
  constexpr std::uint64_t pairs = 0x000000ff000000ffu;
  constexpr std::uint64_t by_100 = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t by_1 = 1 + (std::uint64_t{10000} << 32);
  return ((d & pairs) * by_100 + ((d >> 16) & pairs) * by_1) >> 32;
}

// The integer of four digits' values, one a byte, the first the lowest byte.
[[gnu::always_inline]] inline std::uint32_t four_digits(std::uint32_t d) {
  d = d * 10 + (d >> 8);  // the pairs of digits in bytes 0 and 2
  return (d & 0xff) * 100 + ((d >> 16) & 0xff);
}

// The integer of the first `n` (1 to 8) digits of `d` (eight bytes less '0' each): moved to the
// top, so that the bytes after them drop out and zeros lead.
[[gnu::always_inline]] inline std::uint64_t digits_value(std::uint64_t d, unsigned n) {
  return eight_digits(d << (64 - 8 * n));
}

using digits_detail::powers_of_ten;

// Digits from `p` on, each appended to `w` (modulo 2^64, as one at a time would do); returns
// where they end. Eight at a time while eight bytes remain before `last`, with `words`.
template <bool words>
[[gnu::always_inline]] inline const char* digit_run(const char* p, const char* const last,
                                                    std::uint64_t& w) {
  if constexpr (words) {
    while (last - p >= 8) {
      const std::uint64_t d = load_eight(p) - zeros;
      const std::uint64_t ends = not_digits(d);
      if (ends == 0) {
        w = w * powers_of_ten[8] + digits_value(d, 8);
        p += 8;
        continue;
      }
      const unsigned n = digits_before(ends);
      if (n != 0) w = w * powers_of_ten[n] + digits_value(d, n);
      return p + n;
    }
  }
  for (std::uint64_t digit; p != last && (digit = digit_of(*p)) < 10; ++p) w = w * 10 + digit;
  return p;
}

template <bool words>
[[gnu::always_inline]] inline const char* scan_integer(const char* p, const char* const last,
                                                       std::int32_t& value) {
  bool negative = false;
  if (p != last && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const digits = p;
  std::uint64_t magnitude = 0;
  // Ten digits or fewer cannot overflow 64 bits; an eleventh is not the end of the token, which
  // then goes the general path.
  if (words && last - p >= 8) {
    const std::uint64_t d = load_eight(p) - zeros;
    const std::uint64_t ends = not_digits(d);
    if (ends != 0) [[likely]] {
      const unsigned n = digits_before(ends);
      if (n == 0) return nullptr;
      magnitude = digits_value(d, n);
      p += n;
    } else {
      magnitude = digits_value(d, 8);
      p += 8;
      const char* const stop = last - p > 2 ? p + 2 : last;
      for (std::uint64_t digit; p != stop && (digit = digit_of(*p)) < 10; ++p) {
        magnitude = magnitude * 10 + digit;
      }
    }
  } else {
    const char* const stop = last - p > 10 ? p + 10 : last;
    for (std::uint64_t digit; p != stop && (digit = digit_of(*p)) < 10; ++p) {
      magnitude = magnitude * 10 + digit;
    }
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (p == digits || magnitude > limit) return nullptr;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return p;
}

inline constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The exponent at `p` (after its E or D) of a short decimal number, its digits' integer `w`
/// (at most 2^53) and their power of ten `power` (0 to -19): where it ends, or nullptr when it
/// is not one that the fast path reads. Rare in the data: kept out of the inline scan.
const char* scan_short_exponent(const char* p, const char* last, std::uint64_t w,
                                std::ptrdiff_t power, bool negative, double& value);

// A short decimal number's digits read: its value when no exponent follows them at `p`.
[[gnu::always_inline]] inline const char* finish_short_decimal(const char* p, const char* last,
                                                               std::uint64_t w,
                                                               std::ptrdiff_t power, bool negative,
                                                               double& value) {
  // 'd', 'e', 'D' and 'E', and no other byte, are 'e' with bits 0 and 5 set.
  if (p == last || (*p | 0x21) != 'e') {
    const double v = static_cast<double>(w) / exact_powers[-power];  // at most 19 decimals
    value = negative ? -v : v;
    return p;
  }
  return scan_short_exponent(p + 1, last, w, power, negative, value);
}

template <bool words>
[[gnu::always_inline]] inline const char* scan_short_decimal(const char* p, const char* const last,
                                                             double& value) {
  // At most 19 digits whose integer w is at most 2^53, and a decimal exponent e (the written
  // exponent less the digits after the point) of at most 22 in magnitude. Then w and 10^|e| are
  // exact doubles, and one IEEE multiplication or division, correctly rounded (double
  // arithmetic, no contraction), gives the double nearest to w · 10^e: the correctly rounded
  // value, as from_chars gives it. Everything else is left to the general path, and so is
  // everything where the target evaluates in a wider format (x87 without SSE2), which would
  // round twice.
#if FLT_EVAL_METHOD == 0
  bool negative = false;
  if (p != last && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const whole = p;
  std::uint64_t w = 0;
  std::ptrdiff_t power = 0;
  bool wide = false;  // the digits run on beyond eight bytes: read eight at a time
  if (words && last - p >= 8) [[likely]] {
    // The common case from one load: digits, perhaps with one point, that end within the eight
    // bytes, without an exponent. Where they end is found first, from the bytes alone, and the
    // rest is worked out beside it.
    const std::uint64_t x = load_eight(p);
    const std::uint64_t ends = not_in_number(x);
    wide = ends == 0;
    if (!wide) [[likely]] {
      const unsigned end = digits_before(ends);
      const std::uint64_t before_end = (ends ^ (ends - 1)) >> 8;  // the bytes before `end`
      // Before the end, the bytes are digits, points and slashes; those with bit 4 clear are
      // the points and slashes.
      const std::uint64_t points = ~x & 0x1010101010101010u & before_end;
      // At most one of them, and that one a point ('.', bit 0 clear), and no exponent after the
      // digits.
      const std::uint64_t other = (points & (points - 1)) | (x & points >> 4);
      if (other == 0 && (p[end] | 0x21) != 'e') [[likely]] {
        if (before_end <= 0xff && end - (points != 0) == 0) return nullptr;  // no digits
        // The digits' values, the point's byte cleared (0x0e, 14 times the point's bit 0), and
        // those before the point (or before the end, without one) moved one byte up over it,
        // the bytes after the digits zero: eight digits, a zero first, whose integer is below
        // 10^8, exact in a double. The digits after the point are 7 - point of them less the
        // zeros that follow: one division by 10^(7 - point) gives the value.
        const std::uint64_t values =
            (x & 0x0f0f0f0f0f0f0f0fu & before_end) - points + (points >> 3);
        const std::uint64_t marks = points | ends >> 3;  // bit 4 of the point's byte, or the end's
        const std::uint64_t at_point = (marks & (0 - marks)) >> 4;
        const std::uint64_t joined = values + 255 * (values & (at_point - 1));
        static constexpr double by_point[] = {1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1e0};
        const unsigned point = digits_before(marks);
        // Up to three bytes, the digits are in the first four, the point (or end) among them:
        // the integer of those four is that of the eight over 10^4.
        const double v =
            end < 4 ? static_cast<double>(four_digits(static_cast<std::uint32_t>(joined))) /
                          by_point[point + 4]
                    : static_cast<double>(eight_digits(joined)) / by_point[point];
        value = negative ? -v : v;
        return p + end;
      }
    }
  }
  p = wide ? digit_run<true>(p, last, w) : digit_run<false>(p, last, w);
  // More than 19 digits wrap around (unsigned arithmetic) and are refused by their count.
  std::ptrdiff_t digits = p - whole;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    p = wide ? digit_run<true>(p, last, w) : digit_run<false>(p, last, w);
    power = fraction - p;
    digits -= power;
  }
  if (digits == 0 || digits > 19 || w > (std::uint64_t{1} << 53)) return nullptr;
  return finish_short_decimal(p, last, w, power, negative, value);
#else
  (void)p, (void)last, (void)value;
  return nullptr;
#endif
}

}  // namespace scan_detail

// Eight digits at a time where eight bytes remain before `last`; one at a time in the last few.
[[gnu::always_inline]] inline const char* scan_integer(const char* first, const char* last,
                                                       std::int32_t& value) {
  return scan_detail::scan_integer<true>(first, last, value);
}

[[gnu::always_inline]] inline const char* scan_short_decimal(const char* first, const char* last,
                                                             double& value) {
  return scan_detail::scan_short_decimal<true>(first, last, value);
}

/// Room for any form below: the fixed form of the largest double (309 digits) with the most
/// decimals a field takes (1000), a sign, a point, and a margin.
inline constexpr std::size_t max_form_size = 1416;

/// The digits of a fixed field: a finite `v` rounded to `decimals` (0 to 1000) decimals, the
/// exact decimal rounding of the double, half to even: an optional minus sign (kept on a negative
/// zero and on a negative value that rounds to zero), the integer digits (at least "0"), the
/// point and the decimals. Writes at most max_form_size characters to `out`; returns how many.
/// Raises no floating-point flag but denormal, on a subnormal that the general path writes.
std::size_t fixed_form(double v, int decimals, char* out);

/// The digits of an exponent field: a finite `v` with `digits` (1 to 1000) significant digits,
/// [-]0.ddddE+nn, or [-]0.dddd+nnn when the exponent needs three digits.
std::size_t exponent_form(double v, int digits, char* out);

/// The digits of an integer field: a minus sign when `v` is negative, then at least
/// `least_digits` (1 to 1000) digits, zero-filled.
std::size_t integer_form(std::int32_t v, int least_digits, char* out);

}  // namespace hydrokit::io
