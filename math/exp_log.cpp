// SPDX-License-Identifier: MIT
// exp, log, exp10 and pow, correctly rounded. Each is evaluated first in double-double with a
// known bound on its relative error; when the interval that the bound gives holds no midpoint
// between two doubles, its rounding is the rounding of the exact value. For the rare arguments
// where it does, the accurate path (wide_float.h, 256 bits) decides, and for pow a value that
// lies exactly on a midpoint is recognised exactly.
//
// The bounds below come with a margin: each is at least four times the sum of the evaluation's
// error terms (noted where they arise).
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <hydrokit/math/functions.h>

#include "exp_log_tables.h"
#include "wide_float.h"

namespace hydrokit::math {
namespace {

using detail::DoubleDouble;
using detail::fast_two_sum;
using detail::two_product;
using detail::two_sum;

using detail::exp_bound;
using detail::log_bound;
using detail::pow_bound_per_unit;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double shifter = 0x1.8p52;  // adding it rounds to an integer, below 2^51 in magnitude
constexpr int wide_exp_bits = 226;    // exp_wide's 2^-228, for arguments known to 2^-244
constexpr int wide_log_bits = 174;
constexpr int wide_pow_bits = 162;  // log's 2^-174 times |y log x| < 2^10

// The value 2^m * (v.hi + v.lo) of an evaluation, v near [1, 2).
struct Scaled {
  DoubleDouble v;
  int m;
};

// exp(th + tl), |th| < 746, |tl| below half an ulp of th or so: relative error below 2^-78.
Scaled exp_core(double th, double tl) {
  // th = k ln2/128 + r, |r| <= ln2/256 (slightly more: k comes from a rounded product).
  const double kd = (th * detail::exp_steps_per_unit + shifter) - shifter;
  // k times a step of 35 bits is exact (|k| < 2^18), and so is th less the first product.
  const double s = th - kd * detail::exp_step[0];
  const DoubleDouble a = two_sum(s, -(kd * detail::exp_step[1]));
  const DoubleDouble r = two_sum(a.hi, a.lo + (tl - kd * detail::exp_step[2]));

  // exp(r) = 1 + r + r^2/2 + r^3/6 + ... + r^7/5040, the next term below 2^-83.5.
  const DoubleDouble sq = two_product(r.hi, r.hi);
  const double h = r.hi;
  const double cubic =
      h * sq.hi * (1.0 / 6 + h * (1.0 / 24 + h * (1.0 / 120 + h * (1.0 / 720 + h * (1.0 / 5040)))));
  const DoubleDouble one_r = fast_two_sum(1.0, h);
  const DoubleDouble b = two_sum(one_r.hi, sq.hi * 0.5);
  const double low = cubic + (one_r.lo + b.lo + r.lo + sq.lo * 0.5 + h * r.lo + sq.hi * r.lo * 0.5);
  const DoubleDouble e = fast_two_sum(b.hi, low);

  const int k = static_cast<int>(kd);
  const DoubleDouble t = detail::exp2_fraction[k & 127];
  return Scaled{detail::multiply(t, e), (k - (k & 127)) / 128};
}

// The rounding of 2^m (v.hi + v.lo) when every value within relative `bound` of it rounds the
// same; false when they may not. Handles subnormal results and overflow.
bool finish(const Scaled& x, double bound, double& result) {
  const DoubleDouble& v = x.v;
  if (x.m > -1022) {
    const double err = bound * v.hi;
    const double up = v.hi + (v.lo + err);
    const double down = v.hi + (v.lo - err);
    if (up != down) return false;
    result = detail::scale_by_power_of_two(up, x.m);
    return true;
  }
  // Below 2^-1021 the last bit is 2^-1074: round the value in those units to an integer, which
  // adding 2^52 does for values below 2^52 (the doubles there are 2^52 + integers).
  const double hi = detail::scale_by_power_of_two(v.hi, x.m + 1074);
  const double lo = detail::scale_by_power_of_two(v.lo, x.m + 1074);
  const double big = hi < 0x1p52 ? 0x1p52 : 0.0;
  const DoubleDouble t = two_sum(big, hi);
  // The sum of the two tails may round, by up to 2^-54 units where the value is a few units,
  // more than the bound there: the margin covers it.
  const double err = bound * hi + 0x1p-50;
  const double rest = t.lo + lo;
  const double up = t.hi + (rest + err);
  const double down = t.hi + (rest - err);
  if (up != down) return false;
  result = (up - big) * 0x1p-1074;
  return true;
}

// log x for finite x > 0, relative error below 2^-79.5.
DoubleDouble log_core(double x) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int e = static_cast<int>(bits >> 52) - 1023;
  if (e == -1023) {  // subnormal
    bits = std::bit_cast<std::uint64_t>(x * 0x1p52);
    e = static_cast<int>(bits >> 52) - 1023 - 52;
  }
  const double m = std::bit_cast<double>((bits & 0x000fffffffffffffu) | 0x3ff0000000000000u);
  const int i = static_cast<int>((bits >> 45) & 127);
  if (i >= 53) e += 1;

  // 1 + r1 = m c1 exactly (c1 of 9 bits), |r1| <= 2^-7; 1 + r2 = (1 + r1) c2, |r2| < 2^-13.9.
  // m c1 exactly as the sum of two products: m's leading 26 bits and the rest, each times c1's 9.
  const detail::LogStep& first = detail::log_first[i];
  const double m_hi =
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(m) & ~((std::uint64_t{1} << 27) - 1));
  const DoubleDouble r1 = two_sum(m_hi * first.factor - 1.0, (m - m_hi) * first.factor);
  const int j = static_cast<int>((r1.hi * 0x1p13 + shifter) - shifter);
  const detail::LogStep& second = detail::log_second[j + 64];
  const DoubleDouble q = two_product(r1.hi, second.factor);
  const DoubleDouble s = two_sum(second.factor - 1.0, q.hi);
  const DoubleDouble r = two_sum(s.hi, s.lo + (q.lo + r1.lo * second.factor));

  // log(1 + r) = r - r^2/2 + r^3/3 - ... + r^7/7, the next term below 2^-100 r.
  const double h = r.hi;
  const DoubleDouble sq = two_product(h, h);
  const double cubic =
      h * sq.hi * (1.0 / 3 - h * (0.25 - h * (1.0 / 5 - h * (1.0 / 6 - h * (1.0 / 7)))));
  const DoubleDouble a = fast_two_sum(h, -sq.hi * 0.5);
  const double low = cubic + (a.lo + r.lo - (sq.lo * 0.5 + h * r.lo));
  const DoubleDouble log1p = fast_two_sum(a.hi, low);

  // e ln2 + log(1/c1) + log(1/c2) + log(1 + r): the first exact, the tails summed apart.
  const double ed = e;
  const DoubleDouble s1 = two_sum(ed * detail::log_two.hi, first.log.hi);
  const DoubleDouble s2 = two_sum(s1.hi, second.log.hi);
  const DoubleDouble s3 = two_sum(s2.hi, log1p.hi);
  const double tail =
      (ed * detail::log_two.lo + first.log.lo + second.log.lo + log1p.lo) + (s1.lo + s2.lo + s3.lo);
  return fast_two_sum(s3.hi, tail);
}

bool rounds_alike(const DoubleDouble& v, double bound, double& result) {
  const double err = bound * std::abs(v.hi);
  const double up = v.hi + (v.lo + err);
  const double down = v.hi + (v.lo - err);
  result = up;
  return up == down;
}

// Is x^y exactly odd * 2^e2 (x > 0, odd an odd integer below 2^54)? Such a midpoint between
// two doubles needs y an integer or a fraction n/2^k with x a perfect 2^k-th power.
bool is_power(double x, double y, std::uint64_t odd, int e2) {
  auto odd_part = [](double v, std::uint64_t& mantissa, int& exponent) {
    const detail::DoubleParts parts = detail::double_parts(v);
    const int zeros = std::countr_zero(parts.mantissa);
    mantissa = parts.mantissa >> zeros;
    exponent = parts.exponent + zeros;
  };
  std::uint64_t mx, my;
  int ex, ey;
  odd_part(x, mx, ex);
  if (mx == 1) {  // x^y = 2^(ex y)
    const DoubleDouble p = two_product(static_cast<double>(ex), y);
    return odd == 1 && p.lo == 0 && p.hi == e2;
  }
  if (odd == 1 || y <= 0) return false;
  odd_part(y, my, ey);
  // x = t^(2^k), x^y = t^n with y = n / 2^k, k = -ey (or 0 when y is an integer).
  std::uint64_t t = mx;
  std::int64_t n = static_cast<std::int64_t>(my);
  int k = 0;
  if (ey >= 0) {
    if (ey > 6) return false;  // y > 64: 3^y > 2^54
    n <<= ey;
  } else {
    k = -ey;
    if (k > 6) return false;  // a 2^k-th power above 1 and below 2^53
    for (int i = 0; i < k; ++i) {
      const auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(t)));
      if (root * root != t) return false;
      t = root;
    }
    if (ex % (1 << k) != 0) return false;
    ex /= (1 << k);
  }
  if (n > 64) return false;
  std::uint64_t power = 1;
  for (std::int64_t i = 0; i < n; ++i) {
    if (power > (std::uint64_t{1} << 54) / t) return false;
    power *= t;
  }
  return power == odd && static_cast<std::int64_t>(ex) * n == e2;
}

double exp_accurate(double x) {
  detail::count_accurate_evaluation();
  return detail::round_to_double(detail::exp_wide(detail::wide_from(x)), wide_exp_bits).value;
}

double exp10_accurate(double x) {
  detail::count_accurate_evaluation();
  const detail::Rounded r = detail::round_to_double(
      detail::exp_wide(detail::multiply(detail::wide_from(x), detail::wide_log_ten)),
      wide_exp_bits);
  if (r.near_midpoint && is_power(10.0, x, r.midpoint_odd, r.midpoint_exponent)) return r.even;
  return r.value;
}

double log_accurate(double x, const DoubleDouble& guess) {
  detail::count_accurate_evaluation();
  return detail::round_to_double(detail::log_wide(x, guess.hi, guess.lo), wide_log_bits).value;
}

double pow_accurate(double x, double y, const DoubleDouble& log_x) {
  detail::count_accurate_evaluation();
  const detail::Wide t =
      detail::multiply(detail::log_wide(x, log_x.hi, log_x.lo), detail::wide_from(y));
  const detail::Rounded r = detail::round_to_double(detail::exp_wide(t), wide_pow_bits);
  if (r.near_midpoint && is_power(x, y, r.midpoint_odd, r.midpoint_exponent)) return r.even;
  return r.value;
}

}  // namespace

double exp(double x) {
  if (x != x) return x + x;
  if (x > 709.79) return infinity;  // above log(2^1024)
  if (x < -745.14) return 0.0;      // below log(2^-1075)
  double result;
  if (finish(exp_core(x, 0.0), exp_bound, result)) return result;
  return exp_accurate(x);
}

double exp10(double x) {
  if (x != x) return x + x;
  if (x > 308.26) return infinity;  // above log10(2^1024)
  if (x < -323.61) return 0.0;      // below log10(2^-1075)
  // x ln10 to 2^-95 absolute: the rest of exp's bound is margin for it.
  const DoubleDouble p = two_product(x, detail::log_ten.hi);
  const DoubleDouble t = fast_two_sum(p.hi, p.lo + x * detail::log_ten.lo);
  double result;
  if (finish(exp_core(t.hi, t.lo), exp_bound, result)) return result;
  return exp10_accurate(x);
}

double log(double x) {
  if (x != x) return x + x;
  if (x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -infinity;
  if (x == infinity) return x;
  const DoubleDouble v = log_core(x);
  double result;
  if (rounds_alike(v, log_bound, result)) return result;
  return log_accurate(x, v);
}

double pow(double x, double y) {
  if (y == 0 || x == 1.0) return 1.0;
  if (x != x || y != y) return x + y;
  // y's kind: an odd integer decides the sign of a negative x's power.
  const bool y_integer = std::abs(y) >= 0x1p53 || y == std::trunc(y);
  const bool y_odd = y_integer && std::abs(y) < 0x1p53 && (static_cast<std::int64_t>(y) & 1) != 0;
  if (std::abs(y) == infinity) {
    if (x == -1.0) return 1.0;
    return (std::abs(x) < 1) == (y > 0) ? 0.0 : infinity;
  }
  if (x == 0) {
    if (y < 0) return y_odd ? 1 / x : infinity;
    return y_odd ? x : 0.0;
  }
  if (std::abs(x) == infinity) {
    if (x > 0) return y < 0 ? 0.0 : infinity;
    if (y < 0) return y_odd ? -0.0 : 0.0;
    return y_odd ? -infinity : infinity;
  }
  double sign = 1;
  if (x < 0) {
    if (!y_integer) return std::numeric_limits<double>::quiet_NaN();
    if (y_odd) sign = -1;
    x = -x;
    if (x == 1.0) return sign;  // (-1)^y, y perhaps beyond the exact products' range
  }
  // IEEE operations are correctly rounded already.
  if (y == 1) return sign * x;
  if (y == 2) return x * x;
  if (y == -1) return sign / x;
  if (y == 0.5) return std::sqrt(x);

  const DoubleDouble log_x = log_core(x);
  const double estimate = log_x.hi * y;
  if (estimate > 709.8) return sign * infinity;
  if (estimate < -745.2) return sign * 0.0;
  // t = y log x, |t| < 746, to 2^-79.5 |t| from log's error.
  const DoubleDouble p = two_product(log_x.hi, y);
  const DoubleDouble t = fast_two_sum(p.hi, p.lo + log_x.lo * y);
  double result;
  if (finish(exp_core(t.hi, t.lo), exp_bound + std::abs(t.hi) * pow_bound_per_unit, result)) {
    return sign * result;
  }
  return sign * pow_accurate(x, y, log_x);
}

}  // namespace hydrokit::math
