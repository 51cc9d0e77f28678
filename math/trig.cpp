// SPDX-License-Identifier: MIT
// sin, cos, tan and acos, correctly rounded.
//
// sin, cos, tan: x = k pi/2 + r with |r| <= pi/4, then sin or cos of r by the quadrant k mod 4.
// The fast evaluation reduces in double-double (Cody-Waite below 2^20, the bits of 2/pi above),
// evaluates sin r and cos r from a table at multiples of 1/128 and short Taylor series, and
// rounds when its error bound allows; the accurate one reduces with 480 bits of the fraction of
// x 2/pi and sums the Taylor series in 416-bit fixed point. acos: the fast evaluation from
// arcsine (a table at multiples of 1/128 and a series), the accurate one by Newton's iteration on
// cos y = x in fixed point.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <hydrokit/math/functions.h>

#include "fixed_point.h"
#include "trig_paths.h"
#include "trig_tables.h"

// The pairs' sums and products are exact only when each operation rounds to double once: with
// x87 arithmetic (i686 without -msse2 -mfpmath=sse) the results would differ.
static_assert(FLT_EVAL_METHOD == 0, "sin, cos, tan and acos need arithmetic rounded to double");

namespace hydrokit::math {
namespace detail {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

DoubleDouble negate(DoubleDouble a) {
  return {-a.hi, -a.lo};
}

DoubleDouble subtract(DoubleDouble a, DoubleDouble b) {
  return add(a, negate(b));
}

// a / b, relative error below 2^-100.
DoubleDouble quotient(DoubleDouble a, DoubleDouble b) {
  const double q1 = a.hi / b.hi;
  const DoubleDouble rest = subtract(a, multiply(b, q1));
  return fast_two_sum(q1, rest.hi / b.hi);
}

// sqrt(a), relative error below 2^-100, for a > 0.
DoubleDouble square_root(DoubleDouble a) {
  const double s = std::sqrt(a.hi);
  const DoubleDouble square = two_product(s, s);
  const double rest = ((a.hi - square.hi) - square.lo) + a.lo;
  return fast_two_sum(s, rest / (s + s));
}

// y's double if every value within relative distance eps of y.hi + y.lo rounds to it (y
// normalized, as every operation above leaves it, and nonzero). eps must exceed the error bound
// by a factor of two, which covers the roundings of the test itself.
bool round_if_certain(DoubleDouble y, double eps, double* result) {
  const bool negative = y.hi < 0;
  if (negative) y = negate(y);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(y.hi);
  const double ulp = std::bit_cast<double>(((bits >> 52) - 52) << 52);
  const double half_up = ulp / 2;
  const double half_down = (bits & 0xfffffffffffffULL) == 0 ? ulp / 4 : ulp / 2;
  const double e = y.hi * eps;
  if (!(e < half_up - y.lo && e < half_down + y.lo)) return false;
  *result = negative ? -y.hi : y.hi;
  return true;
}

// ---- Reduction ------------------------------------------------------------------------------

struct Quadrant {
  std::uint32_t k;  // modulo 4
  bool negative;    // ax 2/pi below k
};

// ax 2/pi = k + f with k an integer and |f| <= 1/2: k modulo 4, and |f| truncated to the
// fraction's limbs. Bits of 2/pi that only add multiples of 4 are skipped; those past the window
// add less than 2^85 / 2^(32 (Words + 1)).
template <std::size_t Words>
Quadrant reduce_bits(double ax, Limbs<Words>& fraction) {
  const DoubleParts parts = double_parts(ax);  // ax = m 2^q, normal
  const int q = parts.exponent;
  // The window's bit j is bit s + j of 2/pi (bit i weighs 2^-i); then ax 2/pi = m W 2^-32 Words
  // modulo 4, for the window read as the integer W.
  const int s = q - 31;
  const auto word_at = [](int first) -> std::uint32_t {  // bits first ... first + 31
    if (first <= -31) return 0;
    if (first < 1) {
      return two_over_pi_words[0] >> (1 - first);
    }
    const int index = (first - 1) / 32;
    const int offset = (first - 1) % 32;
    const std::uint32_t high = two_over_pi_words[index];
    if (offset == 0) return high;
    return (high << offset) | (two_over_pi_words[index + 1] >> (32 - offset));
  };
  constexpr int window = static_cast<int>(Words) + 1;
  Limbs<window> w;
  for (int i = 0; i < window; ++i) w[i] = word_at(s + 32 * (window - 1 - i));
  const Limbs<2> m{static_cast<std::uint32_t>(parts.mantissa),
                   static_cast<std::uint32_t>(parts.mantissa >> 32)};
  const Limbs<window + 2> p = product(w, m);
  fraction = limbs_from<Words>(p, 0);
  const bool past_half = (fraction[Words - 1] >> 31) != 0;
  if (past_half) fraction = negated(fraction);  // the distance to the next integer
  return {(p[Words] + (past_half ? 1 : 0)) & 3, past_half};
}

struct Reduced {
  std::uint32_t quadrant;
  DoubleDouble r;  // |r| <= pi/4 (1 + 2^-30), relative error below 2^-101
};

// ax = k pi/2 + r; false when |r| < 2^-30, which the accurate evaluation takes.
bool reduce_fast(double ax, Reduced* out) {
  const double p1 = half_pi_parts[0];
  const double p2 = half_pi_parts[1];
  if (ax < 0x1p20) {
    // k < 2^20: k p1 and k p2 exact as pairs; ax - k p1 is exact (both multiples of 2^-53,
    // their difference below 1), and every other step up to the tail is exact. The tail's
    // roundings and the part of pi/2 below p3 cost less than 2^-102 |r| when |r| >= 2^-30.
    const double k = std::floor(ax * two_over_pi + 0.5);
    const DoubleDouble a = two_product(k, p1);
    const DoubleDouble b = two_product(k, p2);
    const double c = k * half_pi_parts[2];
    const DoubleDouble v = two_sum(ax - a.hi, -a.lo);
    const DoubleDouble w = two_sum(v.hi, -b.hi);
    if (!(std::fabs(w.hi) >= 0x1p-30)) return false;
    const double tail = ((v.lo + w.lo) - b.lo) - c;
    out->r = fast_two_sum(w.hi, tail);
    out->quadrant = static_cast<std::uint32_t>(static_cast<std::int64_t>(k) & 3);
    return true;
  }
  // Seven words of the fraction, exact to 2^-171.
  Limbs<7> f;
  const Quadrant quadrant = reduce_bits(ax, f);
  if (f[6] == 0) return false;  // |f| < 2^-32
  // f >= 2^-32 from five words: each step below 2^-105 f, the words left out below 2^-128 f.
  DoubleDouble fraction = two_sum(f[6] * 0x1p-32, f[5] * 0x1p-64);
  fraction = add(fraction, {f[4] * 0x1p-96, 0});
  fraction = add(fraction, {f[3] * 0x1p-128, 0});
  fraction = add(fraction, {f[2] * 0x1p-160, 0});
  const DoubleDouble r = multiply(fraction, DoubleDouble{p1, p2});
  out->r = quadrant.negative ? negate(r) : r;
  out->quadrant = quadrant.k;
  return true;
}

// ---- Fast evaluation ------------------------------------------------------------------------

struct SinCos {
  DoubleDouble sin;
  DoubleDouble cos;
};

// sin r and cos r (those asked for) for |r| <= pi/4 (1 + 2^-30) with relative error below
// 2^-101: relative errors below 2^-85. r = a + t, a = i/128 from the table, |t| <= 2^-8; z = t^2 <=
// 2^-16, sin t = t + t z S(z), cos t = 1 + z C(z), Taylor's S and C cut where the next term is
// below 2^-112 of the sum; their first coefficients and the products are pairs, the rest is in
// doubles (at most 2^-72 of S and 2^-71 of z C: 2^-91 of sin t, 2^-88 absolute on cos t, which
// sin(a) at most doubles relative to sin r).
SinCos fast_sin_cos(DoubleDouble r, bool need_sin, bool need_cos) {
  const bool negative = r.hi < 0;
  if (negative) r = negate(r);
  const int i = static_cast<int>(r.hi * 128 + 0.5);
  // The difference is exact, and zero or at least ulp(r.hi) >= 2 |r.lo| (i/128 is a multiple of
  // that ulp), so the fast sum is exact; so are the others whose larger term comes first.
  const DoubleDouble t = fast_two_sum(r.hi - i * 0x1p-7, r.lo);
  DoubleDouble z = two_product(t.hi, t.hi);
  z = fast_two_sum(z.hi, z.lo + 2 * t.hi * t.lo);
  const double zh = z.hi;
  const double qs =
      zh * (1.0 / 120 + zh * (-1.0 / 5040 + zh * (1.0 / 362880 + zh * (-1.0 / 39916800))));
  DoubleDouble s = fast_two_sum(-one_sixth_pair[0], qs);
  s = fast_two_sum(s.hi, s.lo - one_sixth_pair[1]);
  const DoubleDouble sin_t = add_larger(t, multiply(t, multiply(z, s)));
  const double qc =
      zh * (1.0 / 24 + zh * (-1.0 / 720 + zh * (1.0 / 40320 + zh * (-1.0 / 3628800))));
  const DoubleDouble zc = multiply(z, fast_two_sum(-0.5, qc));  // cos t - 1
  SinCos out{};
  if (i == 0) {
    out.sin = sin_t;
    out.cos = add_larger({1, 0}, zc);
  } else {
    const double* row = sin_cos_table[i];
    const DoubleDouble sin_a{row[0], row[1]};
    const DoubleDouble cos_a{row[2], row[3]};
    // |sin a| >= sin(1/128) > 2^-7.01 against |sin t| <= 2^-8 (1 + 2^-50) and |zc| <= 2^-17.
    if (need_sin) out.sin = add_larger(sin_a, add(multiply(sin_a, zc), multiply(cos_a, sin_t)));
    if (need_cos) {
      out.cos = add_larger(cos_a, subtract(multiply(cos_a, zc), multiply(sin_a, sin_t)));
    }
  }
  if (negative) out.sin = negate(out.sin);
  return out;
}

// The bounds the rounding test is given: 2^-85 for sin r and cos r, 2^-84 with the quotient for
// tan, with a margin of 32 for the test's own roundings and any slack in the analysis (the tests
// measure at most 2^-87.5). The fast evaluation then leaves about 2^-26 of the arguments.
constexpr double sin_cos_eps = 0x1p-80;
constexpr double tan_eps = 0x1p-79;

// ---- Accurate evaluation --------------------------------------------------------------------

// sin r and cos r by their Taylor series, for 0 <= r <= 1.6: each term costs at most 3 units of
// 2^-416, and there are fewer than 100.
void sin_cos_series(const Fixed& r, Fixed* sin_r, Fixed* cos_r) {
  const Fixed r2 = r * r;
  Fixed term = r;
  Fixed sum = r;
  for (std::uint32_t n = 1; !is_zero(term); ++n) {
    term = divide(term * r2, (2 * n) * (2 * n + 1));
    sum = n % 2 != 0 ? sum - term : sum + term;
  }
  *sin_r = sum;
  term = fixed_from_integer(1);
  sum = term;
  for (std::uint32_t n = 1; !is_zero(term); ++n) {
    term = divide(term * r2, (2 * n - 1) * (2 * n));
    sum = n % 2 != 0 ? sum - term : sum + term;
  }
  *cos_r = sum;
}

Fixed half_pi_fixed() {
  Fixed v = fixed_from_integer(1);
  for (int i = 0; i < fixed_fraction_words; ++i) {
    v[i] = half_pi_fraction_words[fixed_fraction_words - 1 - i];
  }
  return v;
}

// The double nearest a / b, for a, b > 0 below 2: both brought to [1/2, 2) first, so that the
// quotient keeps every bit.
double round_quotient(const Fixed& a, const Fixed& b) {
  const int za = a[fixed_fraction_words] != 0 ? 0 : leading_zeros(a) - 32;
  const int zb = b[fixed_fraction_words] != 0 ? 0 : leading_zeros(b) - 32;
  return round_to_double(divide(shifted_left(a, za), shifted_left(b, zb)), zb - za);
}

}  // namespace

bool fast_trig_approximation(Trig f, double ax, DoubleDouble* approximation) {
  Reduced reduced;
  if (!reduce_fast(ax, &reduced)) return false;
  const std::uint32_t k = reduced.quadrant;
  // sin for sin in even quadrants and cos in odd ones, cos for the others, both for tan.
  const bool sine_of_r = (f == Trig::sin) == (k % 2 == 0);
  const SinCos sc =
      fast_sin_cos(reduced.r, f == Trig::tan || sine_of_r, f == Trig::tan || !sine_of_r);
  DoubleDouble v;
  switch (f) {
    case Trig::sin:
      v = k % 2 == 0 ? sc.sin : sc.cos;
      v = k >= 2 ? negate(v) : v;
      break;
    case Trig::cos:
      v = k % 2 == 0 ? sc.cos : sc.sin;
      v = k == 1 || k == 2 ? negate(v) : v;
      break;
    case Trig::tan:
      v = k % 2 == 0 ? quotient(sc.sin, sc.cos) : negate(quotient(sc.cos, sc.sin));
      break;
  }
  *approximation = v;
  return true;
}

bool fast_trig(Trig f, double ax, double* result) {
  DoubleDouble v;
  return fast_trig_approximation(f, ax, &v) &&
         round_if_certain(v, f == Trig::tan ? tan_eps : sin_cos_eps, result);
}

double accurate_trig(Trig f, double ax) {
  // Fifteen words of the fraction of ax 2/pi, exact to 2^-427; r = f pi/2 from the top thirteen,
  // |r| >= 2^-62 for every double, so that sin r keeps more than 340 bits.
  Limbs<15> words;
  const auto [k, negative] = reduce_bits(ax, words);
  const Fixed fraction = limbs_from<fixed_words>(words, 2);  // the integer limb zero
  Fixed sin_r;
  Fixed cos_r;
  sin_cos_series(fraction * half_pi_fixed(), &sin_r, &cos_r);
  // sin, cos or tan of the reduced argument, and whether the result is negative.
  double magnitude = 0;
  bool sign = false;
  switch (f) {
    case Trig::sin:
      magnitude = round_to_double(k % 2 == 0 ? sin_r : cos_r, 0);
      sign = k % 2 == 0 ? negative != (k == 2) : k == 3;
      break;
    case Trig::cos:
      magnitude = round_to_double(k % 2 == 0 ? cos_r : sin_r, 0);
      sign = k % 2 == 0 ? k == 2 : negative != (k == 1);
      break;
    case Trig::tan:
      magnitude = k % 2 == 0 ? round_quotient(sin_r, cos_r) : round_quotient(cos_r, sin_r);
      sign = k % 2 == 0 ? negative : !negative;
      break;
  }
  return sign ? -magnitude : magnitude;
}

// ---- acos -----------------------------------------------------------------------------------

namespace {

// asin u for |u| <= 2^-7.7 with relative error below 2^-85: u + u z A(z), z = u^2, Taylor's A
// cut where the next term is below 2^-115 of the sum; its first coefficient and the products
// pairs, the rest in doubles (at most 2^-68 of A).
DoubleDouble asin_series(DoubleDouble u) {
  DoubleDouble z = multiply(u, u);
  const double zh = z.hi;
  const double q =
      zh * (3.0 / 40 +
            zh * (5.0 / 112 + zh * (35.0 / 1152 + zh * (63.0 / 2816 + zh * (231.0 / 13312)))));
  DoubleDouble a = fast_two_sum(one_sixth_pair[0], q);
  a = fast_two_sum(a.hi, a.lo + one_sixth_pair[1]);
  return add_larger(u, multiply(u, multiply(z, a)));
}

// asin s for 0 <= s <= 1/2: asin s = asin a + asin(s sqrt(1 - a^2) - a sqrt(1 - s^2)), a = i/128
// the nearest, from the table; the argument of the second is below 2^-7.7 and has an absolute
// error below 2^-102.
DoubleDouble asin_half(DoubleDouble s) {
  const int i = static_cast<int>(s.hi * 128 + 0.5);
  if (i == 0) return asin_series(s);
  const double* row = asin_table[i];
  const double a = i * 0x1p-7;
  const DoubleDouble cos_s = square_root(add_larger({1, 0}, negate(multiply(s, s))));  // s^2 <= 1/4
  const DoubleDouble u = subtract(multiply(s, DoubleDouble{row[2], row[3]}), multiply(cos_s, a));
  // asin(i/128) >= 2^-7 > 1.01 |u| >= |asin u|.
  return add_larger({row[0], row[1]}, asin_series(u));
}

// The bound 2^-85 with the same margin.
constexpr double acos_eps = 0x1p-80;

}  // namespace

bool fast_acos(double x, double* result, DoubleDouble* approximation) {
  const double ax = std::fabs(x);
  const DoubleDouble half_pi{half_pi_parts[0], half_pi_parts[1]};
  DoubleDouble y;
  if (ax <= 0.5) {
    // acos x = pi/2 - asin x >= pi/3.
    const DoubleDouble a = asin_half({ax, 0});
    y = add_larger(half_pi, x < 0 ? a : negate(a));  // |a| <= pi/6
  } else {
    // acos |x| = 2 asin sqrt((1 - |x|)/2), the square root's argument exact.
    const DoubleDouble a = asin_half(square_root({(1 - ax) / 2, 0}));
    const DoubleDouble twice{2 * a.hi, 2 * a.lo};
    y = x < 0 ? add_larger({pi_pair[0], pi_pair[1]}, negate(twice)) : twice;  // twice <= pi/3
  }
  *approximation = y;
  return round_if_certain(y, acos_eps, result);
}

double accurate_acos(double x, DoubleDouble approximation) {
  // Newton's iteration y <- y + (cos y - x) / sin y from the approximation: each step about
  // doubles the bits (2^-70 -> 2^-133 -> 2^-240 -> the fixed point's own 2^-380 near y = pi,
  // where sin y is smallest, at least 2^-27). cos y and sin y from z = y - pi/2, |z| < pi/2.
  Fixed y = fixed_from_double(approximation.hi);
  y = approximation.lo < 0 ? y - fixed_from_double(-approximation.lo)
                           : y + fixed_from_double(approximation.lo);
  const Fixed half_pi = half_pi_fixed();
  const Fixed target = x < 0 ? negated(fixed_from_double(-x)) : fixed_from_double(x);
  const auto is_negative = [](const Fixed& v) { return (v[fixed_fraction_words] >> 31) != 0; };
  for (int step = 0; step < 3; ++step) {
    const Fixed z = y - half_pi;
    const bool z_negative = is_negative(z);
    Fixed sin_z;
    Fixed cos_z;
    sin_cos_series(z_negative ? negated(z) : z, &sin_z, &cos_z);
    const Fixed cos_y = z_negative ? sin_z : negated(sin_z);
    const Fixed residual = cos_y - target;
    const bool too_small = !is_negative(residual);  // cos y > x: y below acos x
    const Fixed correction = divide(too_small ? residual : negated(residual), cos_z);
    y = too_small ? y + correction : y - correction;
  }
  return round_to_double(y, 0);
}

}  // namespace detail

namespace {

double trig(detail::Trig f, double ax) {
  double result = 0;
  if (!detail::fast_trig(f, ax, &result)) result = detail::accurate_trig(f, ax);
  return result;
}

}  // namespace

double sin(double x) {
  const double ax = std::fabs(x);
  if (!(ax <= std::numeric_limits<double>::max())) return detail::nan;
  // Below 2^-26, x^3/6 is below a quarter of the smaller unit in the last place of x.
  if (ax < 0x1p-26) return x;
  const double y = trig(detail::Trig::sin, ax);
  return x < 0 ? -y : y;
}

double cos(double x) {
  const double ax = std::fabs(x);
  if (!(ax <= std::numeric_limits<double>::max())) return detail::nan;
  // Below 2^-27, x^2/2 is below a quarter of the unit in the last place below 1.
  if (ax < 0x1p-27) return 1;
  return trig(detail::Trig::cos, ax);
}

double tan(double x) {
  const double ax = std::fabs(x);
  if (!(ax <= std::numeric_limits<double>::max())) return detail::nan;
  // Below 2^-27, x^3/3 is below a quarter of the unit in the last place of x.
  if (ax < 0x1p-27) return x;
  const double y = trig(detail::Trig::tan, ax);
  return x < 0 ? -y : y;
}

double acos(double x) {
  if (!(std::fabs(x) <= 1)) return detail::nan;
  if (x == 1) return 0;
  if (x == -1) return detail::pi_pair[0];
  double result = 0;
  detail::DoubleDouble approximation;
  if (!detail::fast_acos(x, &result, &approximation)) {
    result = detail::accurate_acos(x, approximation);
  }
  return result;
}

}  // namespace hydrokit::math
