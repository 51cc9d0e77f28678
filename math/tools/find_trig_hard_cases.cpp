// SPDX-License-Identifier: MIT
// Writes trig_hard_cases.h: arguments of sin, cos, tan and acos whose exact values lie within
// 2^-36 units in the last place of a midpoint between two doubles, which no evaluation short of
// some 90 bits can round:
//   build/default/bin/find_trig_hard_cases > math/trig_hard_cases.h
//
// Where the argument is small, f(x + n u) (u the argument's unit in the last place) measured in
// the result's units U moves by an integer plus a small fraction s per step: x^2/2 for sin, x^2
// for tan, 2 x^2 for cos, u/U for acos near 0. So the distance to the midpoint, d(n), runs
// through every residue in steps of s, and Newton's iteration n <- n - d(n)/s, with f from MPFR
// at 300 bits, lands within about s of a midpoint.
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using Mpfr = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// f(x) / U - floor(f(x) / U) - 1/2: the signed distance to the midpoint of the result's unit
// interval, in units U of the double nearest f(x).
double midpoint_distance(Mpfr f, double x) {
  mpfr_t a, v;
  mpfr_inits2(300, a, v, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  f(v, a, MPFR_RNDN);
  mpfr_abs(v, v, MPFR_RNDN);
  int e = 0;
  std::frexp(mpfr_get_d(v, MPFR_RNDZ), &e);
  mpfr_mul_2si(v, v, 53 - e, MPFR_RNDN);  // in units of the last place
  mpfr_frac(v, v, MPFR_RNDN);
  const double d = mpfr_get_d(v, MPFR_RNDN) - 0.5;
  mpfr_clears(a, v, static_cast<mpfr_ptr>(nullptr));
  return d;
}

double wrap(double d) {
  return d - std::round(d);
}

// The argument near x0 (same binade) nearest a midpoint by the iteration, and its distance.
double search(Mpfr f, double x0, double* distance) {
  double x = x0;
  const double u = std::nextafter(x0, INFINITY) - x0;
  for (int iteration = 0; iteration < 40; ++iteration) {
    const double d = midpoint_distance(f, x);
    const double s = wrap(midpoint_distance(f, x + u) - d);
    const double n = std::round(-d / s);
    if (n == 0 || !std::isfinite(n)) break;
    const double next = x + n * u;
    if (std::ilogb(next) != std::ilogb(x0)) break;
    x = next;
  }
  *distance = std::fabs(midpoint_distance(f, x));
  return x;
}

// odd: f(-x) = -f(x) or f(x), so either sign serves; acos's values at -x are not near its
// values at x, so its searches start from either sign.
void table(const char* name, Mpfr f, int lowest, int highest, int per_binade, bool odd_or_even) {
  std::mt19937_64 random(1);
  std::printf("constexpr double %s[] = {\n", name);
  for (int e = lowest; e <= highest; ++e) {
    for (int i = 0; i < per_binade; ++i) {
      const bool negative = (random() & 1) != 0;
      double x0 = std::ldexp(std::uniform_real_distribution<double>(1.1, 1.9)(random), e);
      if (negative && !odd_or_even) x0 = -x0;
      double distance = 1;
      const double x = search(f, x0, &distance);
      if (distance < 0x1p-36) {
        std::printf("    %a,  // %.1f\n", negative && odd_or_even ? -x : x, std::log2(distance));
      }
    }
  }
  std::printf("};\n");
}

}  // namespace

int main() {
  std::printf(
      "// SPDX-License-Identifier: MIT\n"
      "// Written by math/tools/find_trig_hard_cases.cpp; do not edit. Each argument's value lies\n"
      "// within 2^-36 units in the last place of a midpoint (log2 of the distance beside it).\n"
      "#pragma once\n\n"
      "namespace hydrokit::math::testing {\n\n// clang-format off\n");
  table("sin_hard_cases", mpfr_sin, -24, -17, 4, true);
  table("cos_hard_cases", mpfr_cos, -24, -18, 4, true);
  table("tan_hard_cases", mpfr_tan, -24, -17, 4, true);
  table("acos_hard_cases", mpfr_acos, -46, -38, 4, false);
  std::printf("// clang-format on\n\n}  // namespace hydrokit::math::testing\n");
  return 0;
}
