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

[[gnu::always_inline]] inline const char* scan_integer(const char* p, const char* const last,
                                                       std::int32_t& value) {
  using digits_detail::is_digit;
  bool negative = false;
  if (p != last && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const digits = p;
  // Ten digits or fewer cannot overflow 64 bits; an eleventh is not the end of the token, which
  // then goes the general path.
  const char* const stop = last - p > 10 ? p + 10 : last;
  std::uint64_t magnitude = 0;
  for (; p != stop && is_digit(*p); ++p) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (p == digits || magnitude > limit) return nullptr;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return p;
}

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
  using digits_detail::is_digit;
  static constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = false;
  if (p != last && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const whole = p;
  // More than 19 digits wrap around (unsigned arithmetic) and are refused by their count.
  std::uint64_t w = 0;
  for (; p != last && is_digit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
  std::ptrdiff_t digits = p - whole, power = 0;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    for (; p != last && is_digit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    power = fraction - p;
    digits -= power;
  }
  if (digits == 0 || digits > 19 || w > (std::uint64_t{1} << 53)) return nullptr;
  if (p == last || ((*p | 0x20) != 'e' && (*p | 0x20) != 'd')) {
    const double v = static_cast<double>(w) / exact_powers[-power];  // at most 19 decimals
    value = negative ? -v : v;
    return p;
  }
  ++p;
  bool exponent_negative = false;
  if (p != last && (*p == '-' || *p == '+')) exponent_negative = *p++ == '-';
  const char* const exponent = p;
  // At most four digits: a fifth is not the end of the token.
  const char* const stop = last - p > 4 ? p + 4 : last;
  std::ptrdiff_t e = 0;
  for (; p != stop && is_digit(*p); ++p) e = e * 10 + (*p - '0');
  if (p == exponent) return nullptr;
  power += exponent_negative ? -e : e;
  if (power < -22 || power > 22) return nullptr;
  double v = static_cast<double>(w);  // exact: w <= 2^53
  v = power < 0 ? v / exact_powers[-power] : v * exact_powers[power];
  value = negative ? -v : v;
  return p;
#else
  (void)p, (void)last, (void)value;
  return nullptr;
#endif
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
