// SPDX-License-Identifier: MIT
// The kernels of exp, log, exp10 and pow over vectors of lanes: the scalar functions' fast paths
// (exp_log.cpp), step for step, on every lane at once, with the same tables, bounds and rounding
// tests, so that a lane whose test passes holds the correctly rounded result. Lanes whose test
// fails, and arguments the vector path leaves out (special values, subnormal arguments of log and
// pow, negative bases, arguments whose result is subnormal or near overflow), are evaluated again
// by the scalar function. Internal to hydrokit::math.
//
// Included once by each instruction set's unit (exp_log_avx2.cpp, exp_log_avx512.cpp) after its
// `Lanes`, in an unnamed namespace: the vector type V (GCC's vector extension, whose operators
// round each operation as the scalar code does, never contracted), its lane count and the
// operations the extension lacks (fused multiply-subtract, gather, the test that every lane
// passed). Everything here is local to that unit.
#include <cstddef>
#include <cstdint>

#include <hydrokit/math/functions.h>

#include "exp_log_tables.h"
#include "lanes_double_double.h"

namespace hydrokit::math::detail {
namespace {
namespace lanes {

constexpr double shifter = 0x1.8p52;  // adding it rounds to an integer, below 2^51
constexpr std::int64_t one_bits = 0x3ff0000000000000;
constexpr std::int64_t fraction_bits = 0x000fffffffffffff;

// Where exp's argument gives a result 2^m (v.hi + v.lo) with -1021 <= m <= 1022, so that the
// scaling by 2^m is one exact product.
constexpr double exp_low = -707.0;
constexpr double exp_high = 709.0;
constexpr double least_normal = 0x1p-1022;
constexpr double largest = 0x1.fffffffffffffp1023;

// LogStep's three doubles (factor, log.hi, log.lo) as one row of a table of doubles.
static_assert(sizeof(LogStep) == 3 * sizeof(double));
static_assert(sizeof(DoubleDouble) == 2 * sizeof(double));

// 2^m (v.hi + v.lo), with 2^m as a double.
struct Scaled {
  Pair v;
  V scale;
};

// exp(th + tl) for exp_low <= th <= exp_high (and a little beyond, by tl and rounding).
inline Scaled exp_core(V th, V tl) {
  const V shifted = th * exp_steps_per_unit + shifter;
  const V kd = shifted - shifter;
  const V s = th - kd * exp_step[0];
  const Pair a = two_sum(s, -(kd * exp_step[1]));
  const Pair r = two_sum(a.hi, a.lo + (tl - kd * exp_step[2]));

  const Pair sq = two_product(r.hi, r.hi);
  const V h = r.hi;
  const V cubic =
      h * sq.hi * (1.0 / 6 + h * (1.0 / 24 + h * (1.0 / 120 + h * (1.0 / 720 + h * (1.0 / 5040)))));
  const Pair one_r = fast_two_sum(broadcast(1.0), h);
  const Pair b = two_sum(one_r.hi, sq.hi * 0.5);
  const V low = cubic + (one_r.lo + b.lo + r.lo + sq.lo * 0.5 + h * r.lo + sq.hi * r.lo * 0.5);
  const Pair e = fast_two_sum(b.hi, low);

  // k is the integer below the shifter's last bit: the difference of the two bit patterns.
  const I k = bits(shifted) - bits(broadcast(shifter));
  const I j = k & 127;
  const I row = j + j;
  const Pair t{Lanes::gather(&exp2_fraction[0].hi, row), Lanes::gather(&exp2_fraction[0].lo, row)};
  // 2^m with m = (k - j) / 128: the exponent field (m + 1023) << 52.
  const I scale = ((k - j) << 45) + one_bits;
  return {multiply(t, e), from_bits(scale)};
}

// The rounding test of finish() for normal results; `ok` set in the lanes that pass.
template <class Mask>
inline V finish(const Scaled& x, V bound, Mask& ok) {
  const V err = bound * x.v.hi;
  const V up = x.v.hi + (x.v.lo + err);
  const V down = x.v.hi + (x.v.lo - err);
  ok = ok & (up == down);
  return up * x.scale;
}

// log x for positive normal x.
inline Pair log_core(V x) {
  const I b = bits(x);
  const I i = (b >> 45) & 127;
  // From m > sqrt 2 on (i >= 53), the exponent counts one up.
  const I biased = (b >> 52) - reinterpret_cast<I>(i > 52);
  const V ed = to_double(biased) - 1023.0;
  const V m = from_bits((b & fraction_bits) | one_bits);

  const double* first = &log_first[0].factor;
  const I first_row = i + i + i;
  const V first_factor = Lanes::gather(first, first_row);
  const V first_hi = Lanes::gather(first + 1, first_row);
  const V first_lo = Lanes::gather(first + 2, first_row);
  const V m_hi = from_bits(bits(m) & ~((std::int64_t{1} << 27) - 1));
  const Pair r1 = two_sum(m_hi * first_factor - 1.0, (m - m_hi) * first_factor);

  const V shifted = r1.hi * 0x1p13 + shifter;
  const I j = bits(shifted) - bits(broadcast(shifter)) + 64;
  const double* second = &log_second[0].factor;
  const I second_row = j + j + j;
  const V second_factor = Lanes::gather(second, second_row);
  const V second_hi = Lanes::gather(second + 1, second_row);
  const V second_lo = Lanes::gather(second + 2, second_row);
  const Pair q = two_product(r1.hi, second_factor);
  const Pair s = two_sum(second_factor - 1.0, q.hi);
  const Pair r = two_sum(s.hi, s.lo + (q.lo + r1.lo * second_factor));

  const V h = r.hi;
  const Pair sq = two_product(h, h);
  const V cubic =
      h * sq.hi * (1.0 / 3 - h * (0.25 - h * (1.0 / 5 - h * (1.0 / 6 - h * (1.0 / 7)))));
  const Pair a = fast_two_sum(h, -sq.hi * 0.5);
  const V low = cubic + (a.lo + r.lo - (sq.lo * 0.5 + h * r.lo));
  const Pair log1p = fast_two_sum(a.hi, low);

  const Pair s1 = two_sum(ed * log_two.hi, first_hi);
  const Pair s2 = two_sum(s1.hi, second_hi);
  const Pair s3 = two_sum(s2.hi, log1p.hi);
  const V tail = (ed * log_two.lo + first_lo + second_lo + log1p.lo) + (s1.lo + s2.lo + s3.lo);
  return fast_two_sum(s3.hi, tail);
}

// One vector of results from one of arguments: `evaluate(x, ok)` clears `ok` (set in every lane)
// in the lanes it cannot decide, which `scalar` then evaluates.
template <class Evaluate>
inline void unary(const double* x, double* out, std::size_t n, double (*scalar)(double),
                  Evaluate evaluate) {
  auto block = [&](const double* from, double* to) {
    const V v = Lanes::load(from);
    auto ok = V{} == V{};
    const V result = evaluate(v, ok);
    if (Lanes::all(ok)) {
      Lanes::store(to, result);
      return;
    }
    double args[count];
    double results[count];
    Lanes::store(args, v);
    Lanes::store(results, result);
    for (std::size_t l = 0; l < count; ++l) {
      if (!ok[l]) results[l] = scalar(args[l]);
    }
    for (std::size_t l = 0; l < count; ++l) to[l] = results[l];
  };
  std::size_t i = 0;
  for (; i + count <= n; i += count) block(x + i, out + i);
  if (i == n) return;
  // The last argument again in the lanes past the end: no work, and no flag, of their own.
  double args[count];
  double results[count];
  for (std::size_t l = 0; l < count; ++l) args[l] = x[i + l < n ? i + l : n - 1];
  block(args, results);
  for (std::size_t l = 0; i + l < n; ++l) out[i + l] = results[l];
}

template <class Evaluate>
inline void binary(const double* x, const double* y, double* out, std::size_t n,
                   double (*scalar)(double, double), Evaluate evaluate) {
  auto block = [&](const double* from_x, const double* from_y, double* to) {
    const V vx = Lanes::load(from_x);
    const V vy = Lanes::load(from_y);
    auto ok = V{} == V{};
    const V result = evaluate(vx, vy, ok);
    if (Lanes::all(ok)) {
      Lanes::store(to, result);
      return;
    }
    double xs[count];
    double ys[count];
    double results[count];
    Lanes::store(xs, vx);
    Lanes::store(ys, vy);
    Lanes::store(results, result);
    for (std::size_t l = 0; l < count; ++l) {
      if (!ok[l]) results[l] = scalar(xs[l], ys[l]);
    }
    for (std::size_t l = 0; l < count; ++l) to[l] = results[l];
  };
  std::size_t i = 0;
  for (; i + count <= n; i += count) block(x + i, y + i, out + i);
  if (i == n) return;
  double xs[count];
  double ys[count];
  double results[count];
  for (std::size_t l = 0; l < count; ++l) {
    xs[l] = x[i + l < n ? i + l : n - 1];
    ys[l] = y[i + l < n ? i + l : n - 1];
  }
  block(xs, ys, results);
  for (std::size_t l = 0; i + l < n; ++l) out[i + l] = results[l];
}

// Each evaluation first replaces the arguments it leaves to the scalar path by harmless ones, so
// that no lane computes with an infinity or a NaN of its own making, and each lane raises the
// floating-point flags that the scalar function raises. NaNs go first, by an equality (an ordered
// comparison with a NaN raises the invalid flag, which the scalar function does not). Tiny
// arguments of exp and exp10, whose squares underflow, go to the scalar path, whose exact
// products by splitting raise the underflow and denormal flags where a fused product may not.
constexpr double tiny = 0x1p-300;

template <class Mask>
inline V exp_lanes(V x, Mask& ok) {
  ok = x == x;
  const V number = ok ? x : V{};
  ok = ok & (number >= exp_low) & (number <= exp_high) & (abs(number) >= tiny);
  const V xs = ok ? x : V{};
  return finish(exp_core(xs, V{}), broadcast(exp_bound), ok);
}

template <class Mask>
inline V exp10_lanes(V x, Mask& ok) {
  // 307 ln10 < 707.
  ok = x == x;
  const V number = ok ? x : V{};
  ok = ok & (number >= -307.0) & (number <= 307.0) & (abs(number) >= tiny);
  const V xs = ok ? x : V{};
  const Pair p = two_product(xs, broadcast(log_ten.hi));
  const Pair t = fast_two_sum(p.hi, p.lo + xs * log_ten.lo);
  return finish(exp_core(t.hi, t.lo), broadcast(exp_bound), ok);
}

template <class Mask>
inline V log_lanes(V x, Mask& ok) {
  ok = x == x;
  const V number = ok ? x : V{};
  ok = ok & (number >= least_normal) & (number <= largest);
  const V xs = ok ? x : broadcast(1.0);
  const Pair v = log_core(xs);
  const V err = log_bound * abs(v.hi);
  const V up = v.hi + (v.lo + err);
  const V down = v.hi + (v.lo - err);
  ok = ok & (up == down);
  return up;
}

// x > 0 normal and y finite; y log x within exp's range, and not tiny unless 0 (x = 1). Where y
// is 0 the scalar function returns 1 without a look at x, and so without its flags: x is
// replaced by 1 before any operation, by a test of y's bits that raises no flag.
template <class Mask>
inline V pow_lanes(V x, V y, Mask& ok) {
  const auto y_zero = (bits(y) << 1) == 0;
  const V x_used = y_zero ? broadcast(1.0) : x;
  ok = (x_used == x_used) & (y == y) & (y_zero == 0);
  const V number = ok ? x_used : V{};
  const V y_number = ok ? y : V{};
  ok = ok & (number >= least_normal) & (number <= largest) & (abs(y_number) <= largest);
  const V xs = ok ? x : broadcast(1.0);
  const Pair log_x = log_core(xs);
  const V estimate = log_x.hi * (ok ? y : V{});
  ok = ok & (estimate >= exp_low) & (estimate <= exp_high) &
       ((abs(estimate) >= tiny) | (estimate == 0.0));
  const V ys = ok ? y : V{};
  const Pair p = two_product(log_x.hi, ys);
  const Pair t = fast_two_sum(p.hi, p.lo + log_x.lo * ys);
  return finish(exp_core(t.hi, t.lo), exp_bound + abs(t.hi) * pow_bound_per_unit, ok);
}

// The kernels, for each unit's entry points (array_kernels.h) to call.
inline void exp_array(const double* x, double* out, std::size_t n) {
  unary(x, out, n, math::exp, [](V v, auto& ok) { return exp_lanes(v, ok); });
}
inline void exp10_array(const double* x, double* out, std::size_t n) {
  unary(x, out, n, math::exp10, [](V v, auto& ok) { return exp10_lanes(v, ok); });
}
inline void log_array(const double* x, double* out, std::size_t n) {
  unary(x, out, n, math::log, [](V v, auto& ok) { return log_lanes(v, ok); });
}
inline void pow_array(const double* x, const double* y, double* out, std::size_t n) {
  binary(x, y, out, n, math::pow, [](V vx, V vy, auto& ok) { return pow_lanes(vx, vy, ok); });
}

}  // namespace lanes
}  // namespace
}  // namespace hydrokit::math::detail
