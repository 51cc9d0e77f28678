// SPDX-License-Identifier: MIT
#pragma once

// sin, cos, tan and acos of many arguments at once, one vector of lanes at a time. Internal to
// hydrokit::math.
//
// Each lane computes the same double-double values as the scalar fast evaluation of trig.cpp,
// by its operations in its order, with three differences that change no value: the table's
// row 0, {0, 0, 1, 0}, stands in for the branch that skips it; a lane's sine or cosine is a +
// a zc + b sin t with a and b chosen from the row (cos r takes b = -sin a, and the product by
// -b is the negated product by b); and where a sum's larger term is known to come first, its
// exact two-term sum takes the fast form, which gives the same pair. The products are exact by
// fused multiply-adds, which give the pairs that Dekker's splitting gives. So a lane's
// approximation has the scalar one's error bound, the same rounding test decides it, and the
// result is the correctly rounded value: the scalar function's bits. Lanes that the test leaves
// undecided, and those outside the fast evaluation's range (|x| >= 2^20, infinities, NaN,
// |x| = 1 or below 2^-200 for acos), are finished by the scalar function; their arguments are
// replaced by harmless ones in the vector, so that it raises no floating-point flag the scalar
// function would not.
//
// Included only by the kernels' translation units, each built for its instruction set with a
// Lanes type of its own that gives the vector operations (see trig_avx2.cpp). Everything here
// is a template in an unnamed namespace, so that no copy compiled for one instruction set can
// be linked in place of another's; only the tables and the scalar functions are shared.

#include <cstddef>

#include <hydrokit/math/functions.h>

#include "trig_tables.h"

namespace hydrokit::math::detail {
namespace {

enum class Periodic { sin, cos, tan };

template <class L>
struct TrigLanes {
  using V = typename L::V;
  using M = typename L::M;
  static constexpr int width = L::width;

  struct Pair {
    V hi;
    V lo;
  };

  [[gnu::always_inline]] static V c(double v) { return L::set(v); }

  // ---- Double-double arithmetic, as in double_double.h and trig.cpp ----

  [[gnu::always_inline]] static Pair two_sum(V a, V b) {
    const V s = a + b;
    const V bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
  }
  [[gnu::always_inline]] static Pair fast_two_sum(V a, V b) {
    const V s = a + b;
    return {s, b - (s - a)};
  }
  [[gnu::always_inline]] static Pair two_product(V a, V b) {
    const V p = a * b;
    return {p, L::fma(a, b, -p)};
  }
  [[gnu::always_inline]] static Pair add(Pair a, Pair b) {
    const Pair s = two_sum(a.hi, b.hi);
    const Pair t = two_sum(a.lo, b.lo);
    const Pair r = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(r.hi, r.lo + t.lo);
  }
  // The same when |a.hi| >= |b.hi| or a.hi = 0: its first sum is then exact by the fast form,
  // which gives the pair that two_sum gives, so the result is add's, bit for bit.
  [[gnu::always_inline]] static Pair add_larger(Pair a, Pair b) {
    const Pair s = fast_two_sum(a.hi, b.hi);
    const Pair t = two_sum(a.lo, b.lo);
    const Pair r = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(r.hi, r.lo + t.lo);
  }
  [[gnu::always_inline]] static Pair multiply(Pair a, Pair b) {
    const Pair p = two_product(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
  }
  [[gnu::always_inline]] static Pair multiply(Pair a, V b) {
    const Pair p = two_product(a.hi, b);
    return fast_two_sum(p.hi, p.lo + a.lo * b);
  }
  [[gnu::always_inline]] static Pair negate(Pair a) { return {-a.hi, -a.lo}; }
  [[gnu::always_inline]] static Pair subtract(Pair a, Pair b) { return add(a, negate(b)); }
  [[gnu::always_inline]] static Pair quotient(Pair a, Pair b) {
    const V q1 = a.hi / b.hi;
    const Pair rest = subtract(a, multiply(b, q1));
    return fast_two_sum(q1, rest.hi / b.hi);
  }
  [[gnu::always_inline]] static Pair square_root(Pair a) {
    const V s = L::sqrt(a.hi);
    const Pair square = two_product(s, s);
    const V rest = ((a.hi - square.hi) - square.lo) + a.lo;
    return fast_two_sum(s, rest / (s + s));
  }
  [[gnu::always_inline]] static Pair select(M m, Pair a, Pair b) {
    return {L::select(m, a.hi, b.hi), L::select(m, a.lo, b.lo)};
  }
  [[gnu::always_inline]] static Pair constant(const double* pair) {
    return {c(pair[0]), c(pair[1])};
  }

  // Lanes where every value within relative distance eps of y rounds to y.hi (round_if_certain
  // in trig.cpp).
  [[gnu::always_inline]] static M certain(Pair y, double eps) {
    const V sign = L::sign(y.hi);
    const V hi = L::flip(y.hi, sign);
    const V lo = L::flip(y.lo, sign);
    const V ulp = L::ulp(hi);
    const V half_up = ulp / c(2);
    const V half_down = L::select(L::mantissa_zero(hi), ulp / c(4), ulp / c(2));
    const V e = hi * c(eps);
    return L::both(L::lt(e, half_up - lo), L::lt(e, half_down + lo));
  }

  // ---- sin, cos and tan ----

  // The scalar fast evaluation's bounds with their margins.
  static constexpr double sin_cos_eps = 0x1p-80;
  static constexpr double tan_eps = 0x1p-79;

  // sin r (cos r in the lanes of cosine) from the table's sin a and cos a, zc = cos t - 1, sin t
  // and the sign of r.
  [[gnu::always_inline]] static Pair combine(Pair sin_a, Pair cos_a, Pair zc, Pair sin_t, V sign,
                                             M cosine) {
    const Pair a = select(cosine, cos_a, sin_a);
    const Pair b = select(cosine, negate(sin_a), cos_a);
    // |sin t| <= 2^-8 (1 + 2^-50) and |zc| <= 2^-17 against |a| >= sin(1/128) > 2^-7.01, or a = 0.
    const Pair v = add_larger(a, add(multiply(a, zc), multiply(b, sin_t)));
    const V v_sign = L::select(cosine, c(0), sign);  // sin(-r) = -sin r
    return {L::flip(v.hi, v_sign), L::flip(v.lo, v_sign)};
  }

  // sin r and cos r for |r| <= pi/4 (1 + 2^-30) (fast_sin_cos): cos r in the lanes of cosine and
  // sin r in the others into *first, and the other one into *second where asked. Each is
  // a + a zc + b sin t, with a the table's sine and b its cosine for sin r, a its cosine and b
  // minus its sine for cos r, so a lane computes only what it needs; a product by -b is the
  // negated product by b.
  [[gnu::always_inline]] static void sin_cos(Pair r, M cosine, Pair* first, Pair* second) {
    const V sign = L::sign(r.hi);
    r = {L::flip(r.hi, sign), L::flip(r.lo, sign)};
    const V i = L::floor(r.hi * c(128) + c(0.5));
    V row[4];
    L::rows(sin_cos_table, i, row);
    // The difference is exact, and zero or at least ulp(r.hi) >= 2 |r.lo| (i/128 is a multiple of
    // that ulp), so the fast sum is exact.
    const Pair t = fast_two_sum(r.hi - i * c(0x1p-7), r.lo);
    Pair z = two_product(t.hi, t.hi);
    z = fast_two_sum(z.hi, z.lo + c(2) * t.hi * t.lo);
    const V zh = z.hi;
    const V qs = zh * (c(1.0 / 120) +
                       zh * (c(-1.0 / 5040) + zh * (c(1.0 / 362880) + zh * c(-1.0 / 39916800))));
    Pair s = fast_two_sum(c(-one_sixth_pair[0]), qs);
    s = fast_two_sum(s.hi, s.lo - c(one_sixth_pair[1]));
    const Pair sin_t = add_larger(t, multiply(t, multiply(z, s)));
    const V qc =
        zh * (c(1.0 / 24) + zh * (c(-1.0 / 720) + zh * (c(1.0 / 40320) + zh * c(-1.0 / 3628800))));
    const Pair zc = multiply(z, fast_two_sum(c(-0.5), qc));
    const Pair sin_a{row[0], row[1]};
    const Pair cos_a{row[2], row[3]};
    *first = combine(sin_a, cos_a, zc, sin_t, sign, cosine);
    if (second != nullptr) {
      *second = combine(sin_a, cos_a, zc, sin_t, sign, L::but_not(L::all(), cosine));
    }
  }

  // f of width arguments at x into y (y may be x); true lanes of *undecided are left to the
  // scalar function.
  template <Periodic f>
  static void periodic(const double* x, double* y) {
    double args[width];
    const V xv = L::load(x);
    L::store(args, xv);
    const V ax = L::abs(xv);
    const M tiny = L::lt(ax, c(f == Periodic::sin ? 0x1p-26 : 0x1p-27));
    const M computed = L::but_not(L::lt(ax, c(0x1p20)), tiny);
    const V a = L::select(computed, ax, c(1));
    // Cody-Waite (reduce_fast).
    const V k = L::floor(a * c(two_over_pi) + c(0.5));
    const Pair pa = two_product(k, c(half_pi_parts[0]));
    const Pair pb = two_product(k, c(half_pi_parts[1]));
    const V pc = k * c(half_pi_parts[2]);
    const Pair v = two_sum(a - pa.hi, -pa.lo);
    const Pair w = two_sum(v.hi, -pb.hi);
    const M reduced = L::ge(L::abs(w.hi), c(0x1p-30));
    const V tail = ((v.lo + w.lo) - pb.lo) - pc;
    const Pair r = fast_two_sum(w.hi, tail);
    const V quadrant = k - c(4) * L::floor(k * c(0.25));
    const M odd = L::either(L::eq(quadrant, c(1)), L::eq(quadrant, c(3)));
    Pair value;
    M flip;
    if constexpr (f == Periodic::sin) {
      sin_cos(r, odd, &value, nullptr);
      flip = L::ge(quadrant, c(2));
    } else if constexpr (f == Periodic::cos) {
      sin_cos(r, L::but_not(L::all(), odd), &value, nullptr);
      flip = L::either(L::eq(quadrant, c(1)), L::eq(quadrant, c(2)));
    } else {
      Pair numerator;
      Pair denominator;
      sin_cos(r, odd, &numerator, &denominator);
      value = quotient(numerator, denominator);
      flip = odd;
    }
    value = select(flip, negate(value), value);
    const M decided = L::both(L::both(computed, reduced),
                              certain(value, f == Periodic::tan ? tan_eps : sin_cos_eps));
    V result = value.hi;
    if constexpr (f == Periodic::cos) {
      result = L::select(tiny, c(1), result);
    } else {
      result = L::select(tiny, xv, L::flip(result, L::sign(xv)));
    }
    L::store(y, result);
    for (unsigned rest = L::bits(L::but_not(L::all(), L::either(decided, tiny))); rest != 0;
         rest &= rest - 1) {
      const int lane = __builtin_ctz(rest);
      y[lane] = f == Periodic::sin   ? math::sin(args[lane])
                : f == Periodic::cos ? math::cos(args[lane])
                                     : math::tan(args[lane]);
    }
  }

  // ---- acos ----

  static constexpr double acos_eps = 0x1p-80;

  // asin u for |u| <= 2^-7.7 (asin_series).
  [[gnu::always_inline]] static Pair asin_series(Pair u) {
    const Pair z = multiply(u, u);
    const V zh = z.hi;
    const V q = zh * (c(3.0 / 40) +
                      zh * (c(5.0 / 112) +
                            zh * (c(35.0 / 1152) + zh * (c(63.0 / 2816) + zh * c(231.0 / 13312)))));
    Pair a = fast_two_sum(c(one_sixth_pair[0]), q);
    a = fast_two_sum(a.hi, a.lo + c(one_sixth_pair[1]));
    return add_larger(u, multiply(u, multiply(z, a)));
  }

  // asin s for 0 <= s <= 1/2 (asin_half).
  [[gnu::always_inline]] static Pair asin_half(Pair s) {
    const V i = L::floor(s.hi * c(128) + c(0.5));
    V row[4];
    L::rows(asin_table, i, row);
    const Pair cos_s = square_root(add_larger({c(1), c(0)}, negate(multiply(s, s))));  // s^2 <= 1/4
    const Pair u = subtract(multiply(s, Pair{row[2], row[3]}), multiply(cos_s, i * c(0x1p-7)));
    // asin(i/128) >= 2^-7 > 1.01 |u| >= |asin u|, or 0.
    return add_larger({row[0], row[1]}, asin_series(u));
  }

  static void acos(const double* x, double* y) {
    double args[width];
    const V xv = L::load(x);
    L::store(args, xv);
    // Below 2^-200 the scalar evaluation's products may leave the range of normal doubles,
    // where splitting and fused multiply-adds raise different flags: the scalar function takes
    // those arguments (and gives pi/2 rounded).
    const M computed = L::both(L::lt(L::abs(xv), c(1)), L::ge(L::abs(xv), c(0x1p-200)));
    const V xs = L::select(computed, xv, c(0.5));
    const V ax = L::abs(xs);
    const M negative = L::lt(xs, c(0));
    const M small = L::le(ax, c(0.5));
    const Pair s = select(small, Pair{ax, c(0)}, square_root({(c(1) - ax) / c(2), c(0)}));
    const Pair a = asin_half(s);
    // |a| <= asin(1/2) < pi/6 < pi/2, |twice| <= pi/3 < pi.
    const Pair near_zero = add_larger(constant(half_pi_parts), select(negative, a, negate(a)));
    const Pair twice{c(2) * a.hi, c(2) * a.lo};
    const Pair near_one = select(negative, add_larger(constant(pi_pair), negate(twice)), twice);
    const Pair value = select(small, near_zero, near_one);
    const M decided = L::both(computed, certain(value, acos_eps));
    L::store(y, value.hi);
    for (unsigned rest = L::bits(L::but_not(L::all(), decided)); rest != 0; rest &= rest - 1) {
      const int lane = __builtin_ctz(rest);
      y[lane] = math::acos(args[lane]);
    }
  }

  // Each block of width arguments, and the last few padded with harmless ones.
  template <void (*block)(const double*, double*)>
  static void over(const double* x, double* y, std::size_t n, double harmless) {
    std::size_t i = 0;
    for (; i + width <= n; i += width) block(x + i, y + i);
    if (i == n) return;
    double in[width];
    double out[width];
    for (int j = 0; j < width; ++j) in[j] = i + j < n ? x[i + j] : harmless;
    block(in, out);
    for (std::size_t j = 0; i + j < n; ++j) y[i + j] = out[j];
  }

  // The kernels (array_kernels.h).
  static void sin_array(const double* x, double* y, std::size_t n) {
    over<periodic<Periodic::sin>>(x, y, n, 1);
  }
  static void cos_array(const double* x, double* y, std::size_t n) {
    over<periodic<Periodic::cos>>(x, y, n, 1);
  }
  static void tan_array(const double* x, double* y, std::size_t n) {
    over<periodic<Periodic::tan>>(x, y, n, 1);
  }
  static void acos_array(const double* x, double* y, std::size_t n) { over<acos>(x, y, n, 0.5); }
};

// Two vectors of L side by side as one of twice the width: the evaluation is a long chain of
// dependent operations, and two independent chains keep the CPU's units busy.
template <class L>
struct Twice {
  struct V {
    typename L::V a;
    typename L::V b;
    friend V operator+(V x, V y) { return {x.a + y.a, x.b + y.b}; }
    friend V operator-(V x, V y) { return {x.a - y.a, x.b - y.b}; }
    friend V operator*(V x, V y) { return {x.a * y.a, x.b * y.b}; }
    friend V operator/(V x, V y) { return {x.a / y.a, x.b / y.b}; }
    friend V operator-(V x) { return {-x.a, -x.b}; }
  };
  struct M {
    typename L::M a;
    typename L::M b;
  };
  static constexpr int width = 2 * L::width;

  static V set(double v) { return {L::set(v), L::set(v)}; }
  static V load(const double* p) { return {L::load(p), L::load(p + L::width)}; }
  static void store(double* p, V v) {
    L::store(p, v.a);
    L::store(p + L::width, v.b);
  }
  static V fma(V x, V y, V z) { return {L::fma(x.a, y.a, z.a), L::fma(x.b, y.b, z.b)}; }
  static V floor(V x) { return {L::floor(x.a), L::floor(x.b)}; }
  static V sqrt(V x) { return {L::sqrt(x.a), L::sqrt(x.b)}; }
  static V abs(V x) { return {L::abs(x.a), L::abs(x.b)}; }
  static V sign(V x) { return {L::sign(x.a), L::sign(x.b)}; }
  static V flip(V x, V s) { return {L::flip(x.a, s.a), L::flip(x.b, s.b)}; }
  static M lt(V x, V y) { return {L::lt(x.a, y.a), L::lt(x.b, y.b)}; }
  static M le(V x, V y) { return {L::le(x.a, y.a), L::le(x.b, y.b)}; }
  static M ge(V x, V y) { return {L::ge(x.a, y.a), L::ge(x.b, y.b)}; }
  static M eq(V x, V y) { return {L::eq(x.a, y.a), L::eq(x.b, y.b)}; }
  static M both(M x, M y) { return {L::both(x.a, y.a), L::both(x.b, y.b)}; }
  static M either(M x, M y) { return {L::either(x.a, y.a), L::either(x.b, y.b)}; }
  static M but_not(M x, M y) { return {L::but_not(x.a, y.a), L::but_not(x.b, y.b)}; }
  static M all() { return {L::all(), L::all()}; }
  static V select(M m, V x, V y) { return {L::select(m.a, x.a, y.a), L::select(m.b, x.b, y.b)}; }
  static unsigned bits(M m) { return L::bits(m.a) | L::bits(m.b) << L::width; }
  static V ulp(V x) { return {L::ulp(x.a), L::ulp(x.b)}; }
  static M mantissa_zero(V x) { return {L::mantissa_zero(x.a), L::mantissa_zero(x.b)}; }
  static void rows(const double (*table)[4], V index, V* out) {
    typename L::V a[4];
    typename L::V b[4];
    L::rows(table, index.a, a);
    L::rows(table, index.b, b);
    for (int i = 0; i < 4; ++i) out[i] = {a[i], b[i]};
  }
};

}  // namespace
}  // namespace hydrokit::math::detail
