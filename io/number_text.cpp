// SPDX-License-Identifier: MIT
#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include <hydrokit/io/number_text.h>

namespace hydrokit::io {
namespace {

using digits_detail::is_digit;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(),
                                                  [](char a, char b) { return lower(a) == b; });
}

// Where the first significant digit of a decimal number stands relative to the point, plus its
// exponent: positive for magnitudes of 1 and above. Only needed to tell overflow from underflow,
// which lie hundreds of decades apart.
[[maybe_unused]] std::int64_t decimal_magnitude(std::string_view mantissa,
                                                std::string_view exponent) {
  std::int64_t position = 0;
  bool seen_point = false, seen_digit = false;
  for (const char c : mantissa) {
    if (c == '.') {
      seen_point = true;
    } else if (!seen_digit && c == '0') {
      if (seen_point) --position;
    } else if (is_digit(c)) {
      if (!seen_digit && seen_point) ++position;  // first significant digit after the point
      seen_digit = true;
      if (!seen_point) ++position;
    }
  }
  std::int64_t e = 0;
  std::size_t i = 0;
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) i = 1;
  for (; i < exponent.size(); ++i)
    e = std::min<std::int64_t>(e * 10 + (exponent[i] - '0'), 1 << 30);
  return position + (negative ? -e : e);
}

using digits_detail::powers_of_ten;

// The number of decimal digits of `v`, 1 for 0.
int digit_count(std::uint64_t v) {
  // 1233 / 4096 is just above log10(2): a first guess from the bit length, never too high.
  const int guess = (64 - std::countl_zero(v | 1)) * 1233 >> 12;
  return guess + (v >= powers_of_ten[guess] || v == 0 ? 1 : 0);
}

// A 128-bit product, as two 64-bit halves: a compiler's 128-bit integers where the target has
// them, 32-bit pieces elsewhere (32-bit targets).
struct Wide {
  std::uint64_t high, low;
};

Wide multiply(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 uint128;
  const uint128 product = uint128{a} * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  constexpr std::uint64_t half = 0xffffffffu;
  const std::uint64_t low_low = (a & half) * (b & half), low_high = (a & half) * (b >> 32);
  const std::uint64_t high_low = (a >> 32) * (b & half), high_high = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (low_low >> 32) + (low_high & half) + (high_low & half);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & half)};
#endif
}

// Bit k (0 to 127) of `x`.
bool bit(const Wide& x, int k) {
  return ((k < 64 ? x.low >> k : x.high >> (k - 64)) & 1) != 0;
}

// Whether any of the bits of `x` below bit k (0 to 127) is set.
bool any_below(const Wide& x, int k) {
  if (k <= 64) return k > 0 && (x.low & (~std::uint64_t{0} >> (64 - k))) != 0;
  return x.low != 0 || (x.high & (~std::uint64_t{0} >> (128 - k))) != 0;
}

// The most decimals for which fixed_digits() may succeed.
constexpr int max_fixed_decimals = 17;

// A fixed field's digits in integer arithmetic: |v| · 10^decimals rounded half to even, and the
// sign bit (kept on a negative zero and on what rounds to zero).
struct FixedDigits {
  std::uint64_t scaled;
  bool negative;
};

}  // namespace

Parsed parse_integer(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (i == text.size()) return Parsed::malformed;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint64_t magnitude = 0;
  bool too_large = false;
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return Parsed::malformed;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (magnitude > limit) {
      too_large = true;
      magnitude = limit;
    }
  }
  if (too_large) return Parsed::out_of_range;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return Parsed::ok;
}

// The general exact path: from_chars on the token, with the D exponent written as E, and IEEE
// rounding to an infinity or a zero beyond the range of doubles.
Parsed parse_real_exactly(std::string_view text, double& value) {
  std::string_view body = text;
  std::string scratch;  // a D exponent written as E, for from_chars
  const bool negative = !body.empty() && body[0] == '-';
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (equals_ignoring_case(body, "nan") || equals_ignoring_case(body, "inf") ||
      equals_ignoring_case(body, "infinity")) {
    const bool nan = lower(body[0]) == 'n';
    value =
        nan ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
    return Parsed::ok;
  }
  std::size_t i = 0, digits = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
  }
  if (digits == 0) return Parsed::malformed;
  const std::size_t mantissa_end = i;
  bool d_exponent = false;
  if (i < body.size()) {
    const char e = lower(body[i]);
    if (e != 'e' && e != 'd') return Parsed::malformed;
    d_exponent = e == 'd';
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    if (i == body.size()) return Parsed::malformed;
    while (i < body.size() && is_digit(body[i])) ++i;
    if (i != body.size()) return Parsed::malformed;
  }
  // from_chars takes neither a leading '+' nor a D exponent.
  std::string_view number = negative ? text : body;
  if (d_exponent) {
    scratch.assign(number);
    scratch[number.size() - (body.size() - mantissa_end)] = 'e';
    number = scratch;
  }
#if defined(__i386__)
  // 32-bit x86's C++ library converts some short decimals with x87 arithmetic, which rounds
  // twice; the C library's strtod converts with integers, exactly, and rounds beyond the range
  // of doubles as IEEE does. The token is checked above: strtod reads all of it. Its flags
  // (inexact, underflow) are put back as they were: reading raises none.
  const std::string terminated(number);
  std::fenv_t flags;
  std::feholdexcept(&flags);
  value = std::strtod(terminated.c_str(), nullptr);
  std::fesetenv(&flags);
  return Parsed::ok;
#else
  double parsed = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: what IEEE rounding gives, an infinity or a zero.
    const std::string_view exponent =
        mantissa_end < body.size() ? body.substr(mantissa_end + 1) : std::string_view();
    parsed = decimal_magnitude(body.substr(0, mantissa_end), exponent) > 0
                 ? std::numeric_limits<double>::infinity()
                 : 0.0;
    if (negative) parsed = -parsed;
  } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
    return Parsed::malformed;
  }
  value = parsed;
  return Parsed::ok;
#endif
}

namespace scan_detail {

const char* scan_short_exponent(const char* p, const char* const last, std::uint64_t w,
                                std::ptrdiff_t power, bool negative, double& value) {
#if FLT_EVAL_METHOD == 0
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
  (void)p, (void)last, (void)w, (void)power, (void)negative, (void)value;
  return nullptr;
#endif
}

}  // namespace scan_detail

Parsed parse_real(std::string_view text, double& value) {
  const char* const end = text.data() + text.size();
  double fast = 0;
  if (scan_short_decimal(text.data(), end, fast) == end) {
    value = fast;
    return Parsed::ok;
  }
  return parse_real_exactly(text, value);
}

namespace {

// A double is m / 2^s exactly, so v · 10^d = m · 10^d / 2^s, which fits 128 bits for d up to
// 17 and is rounded here half to even, like to_chars. False when the result does not fit 64 bits
// or `decimals` is above max_fixed_decimals. Raises no floating-point flag.
bool fixed_digits(double v, int decimals, FixedDigits& out) {
  if (decimals > max_fixed_decimals) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // subnormals
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  if (shift < 0) return false;  // integers from 2^53 up
  std::uint64_t q = 0;
  if (shift < 128) {  // beyond, m · 10^d < 2^110 is less than half of 2^shift: q is 0
    const Wide scaled = multiply(m, powers_of_ten[decimals]);
    // The quotient, which must fit 64 bits, then the rounding: up when the bits shifted out are
    // above half, or exactly half and the quotient odd.
    if (shift < 64 && (shift == 0 ? scaled.high != 0 : (scaled.high >> shift) != 0)) return false;
    q = shift == 0   ? scaled.low
        : shift < 64 ? scaled.low >> shift | scaled.high << (64 - shift)
                     : scaled.high >> (shift - 64);
    if (shift > 0 && bit(scaled, shift - 1) && (any_below(scaled, shift - 1) || (q & 1) != 0)) {
      if (++q == 0) return false;
    }
  }
  out = {q, (bits >> 63) != 0};
  return true;
}

}  // namespace

// A fixed field's digits are the exact decimal rounding of the double. The minus sign stays on a
// negative zero and on a negative value that rounds to zero, as to_chars writes them.
std::size_t fixed_form(double v, int decimals, char* out) {
  if (FixedDigits digits{}; fixed_digits(v, decimals, digits)) {
    const std::uint64_t unit = powers_of_ten[decimals];
    const std::uint64_t whole = digits.scaled / unit;
    const int whole_digits = digit_count(whole);
    const std::size_t n =
        (digits.negative ? 1 : 0) + static_cast<std::size_t>(whole_digits + 1 + decimals);
    char* p = out + n;
    if (decimals > 0) p = put_digits(digits.scaled - whole * unit, decimals, p);
    *--p = '.';
    p = put_digits(whole, whole_digits, p);
    if (digits.negative) *--p = '-';
    return n;
  }
  const auto result =
      std::to_chars(out, out + max_form_size, v, std::chars_format::fixed, decimals);
  std::size_t n = static_cast<std::size_t>(result.ptr - out);
  if (decimals == 0) out[n++] = '.';
  return n;
}

// An exponent field's digits, 0.ddddE+nn, or 0.dddd+nnn when the exponent needs three digits.
std::size_t exponent_form(double v, int digits, char* out) {
  char* p = out;
  const bool negative = DoubleBits(v).negative();
  if (negative) *p++ = '-';
  *p++ = '0';
  *p++ = '.';
  int exponent = 0;
  if (DoubleBits(v).zero()) {
    std::memset(p, '0', static_cast<std::size_t>(digits));
    p += digits;
  } else {
    // d significant digits are the scientific form with d - 1 decimals: d.ddd e±x, whose point
    // moves one place left, so the exponent grows by one.
    char sci[max_form_size];
    const auto result =
        std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, digits - 1);
    const char* s = sci + (negative ? 1 : 0);
    *p++ = *s++;
    if (digits > 1) {
      ++s;  // the point
      std::memcpy(p, s, static_cast<std::size_t>(digits - 1));
      p += digits - 1;
      s += digits - 1;
    }
    ++s;  // the 'e'
    std::from_chars(s + (*s == '+' ? 1 : 0), result.ptr, exponent);
    exponent += 1;
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude <= 99) *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  if (magnitude > 99) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(p - out);
}

// At least `least_digits` digits, zero-filled; a minus sign before them.
std::size_t integer_form(std::int32_t v, int least_digits, char* out) {
  const std::uint64_t magnitude =
      static_cast<std::uint64_t>(v < 0 ? -std::int64_t{v} : std::int64_t{v});
  const int count = std::max(digit_count(magnitude), least_digits);
  const std::size_t n = static_cast<std::size_t>(count) + (v < 0 ? 1 : 0);
  char* p = put_digits(magnitude, count, out + n);
  if (v < 0) *--p = '-';
  return n;
}

}  // namespace hydrokit::io
