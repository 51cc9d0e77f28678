// SPDX-License-Identifier: MIT
// Searches random arguments, over the whole domain and the routines' ranges, for those whose
// result lies so close to a midpoint between two doubles that the fast evaluation cannot decide
// (it takes the accurate path), and prints each with MPFR's distance of the exact value (400
// bits) from that midpoint, as log2 of ulps:
//   find_exp_log_hard_cases [COUNT per range, default 2*10^8] | tools/make_exp_log_hard_cases.py
// The table it makes is exp_log_hard_cases.h. A few minutes per range.
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <hydrokit/math/functions.h>

#include "../wide_float.h"

namespace {

enum Function { exp_function, exp10_function, log_function, pow_function };

double distance_log2(Function f, double x, double y) {
  mpfr_t a, b, r, fraction;
  mpfr_inits2(400, a, b, r, fraction, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  switch (f) {
    case exp_function:
      mpfr_exp(r, a, MPFR_RNDN);
      break;
    case exp10_function:
      mpfr_exp10(r, a, MPFR_RNDN);
      break;
    case log_function:
      mpfr_log(r, a, MPFR_RNDN);
      break;
    case pow_function:
      mpfr_pow(r, a, b, MPFR_RNDN);
      break;
  }
  // In ulps (2^(e - 53) for r in [2^(e-1), 2^e), 2^-1074 below the normal range), the distance of
  // the fraction from one half.
  const long unit = std::max<long>(mpfr_get_exp(r) - 53, -1074);
  mpfr_mul_2si(r, r, -unit, MPFR_RNDN);
  mpfr_abs(r, r, MPFR_RNDN);
  mpfr_frac(fraction, r, MPFR_RNDN);
  mpfr_sub_d(fraction, fraction, 0.5, MPFR_RNDN);
  const double d =
      mpfr_zero_p(fraction) ? -1000.0 : std::log2(std::abs(mpfr_get_d(fraction, MPFR_RNDN)));
  mpfr_clears(a, b, r, fraction, static_cast<mpfr_ptr>(nullptr));
  return d;
}

double evaluate(Function f, double x, double y) {
  switch (f) {
    case exp_function:
      return hydrokit::math::exp(x);
    case exp10_function:
      return hydrokit::math::exp10(x);
    case log_function:
      return hydrokit::math::log(x);
    case pow_function:
      return hydrokit::math::pow(x, y);
  }
  return 0;
}

struct Range {
  Function function;
  const char* name;
  void (*draw)(std::mt19937_64&, double&, double&);
};

double unit(std::mt19937_64& random) {
  return std::uniform_real_distribution<double>(0, 1)(random);
}

double celsius(std::mt19937_64& random) {
  return -60 + 120 * unit(random);
}

const Range ranges[] = {
    {exp_function, "over the whole range",
     [](std::mt19937_64& r, double& x, double&) { x = -745 + 1455 * unit(r); }},
    {exp_function, "17.27 T/(T + 237.3)",
     [](std::mt19937_64& r, double& x, double&) {
       const double t = celsius(r);
       x = 17.27 * t / (t + 237.3);
     }},
    {exp_function, "|x| < 2^-21",
     [](std::mt19937_64& r, double& x, double&) { x = (unit(r) - 0.5) * 0x1p-20; }},
    {exp10_function, "over the whole range",
     [](std::mt19937_64& r, double& x, double&) { x = -323.6 + 631.8 * unit(r); }},
    {exp10_function, "7.5 t/(t + 237.3) + 0.7858",
     [](std::mt19937_64& r, double& x, double&) {
       const double t = celsius(r);
       x = (t * 7.5) / (t + 237.3) + 0.7858;
     }},
    {log_function, "any positive double",
     [](std::mt19937_64& r, double& x, double&) {
       do {
         x = std::bit_cast<double>(r() >> 1);
       } while (!(x < INFINITY));
     }},
    {log_function, "z * 100",
     [](std::mt19937_64& r, double& x, double&) { x = (0.01 + 99.99 * unit(r)) * 100; }},
    {log_function, "near 1",
     [](std::mt19937_64& r, double& x, double&) { x = 1 + (unit(r) - 0.5) * 0x1p-10; }},
    {pow_function, "(t/5)^1.514",
     [](std::mt19937_64& r, double& x, double& y) {
       x = 8 * unit(r);
       y = 1.514;
     }},
    {pow_function, "(10 t/I)^a",
     [](std::mt19937_64& r, double& x, double& y) {
       x = 20 * unit(r);
       y = 0.5 + 3.8 * unit(r);
     }},
    {pow_function, "((293 - 0.0065 z)/293)^5.26",
     [](std::mt19937_64& r, double& x, double& y) {
       x = (293 - 0.0065 * (-500 + 9500 * unit(r))) / 293;
       y = 5.26;
     }},
    {pow_function, "any x, any y",
     [](std::mt19937_64& r, double& x, double& y) {
       x = std::bit_cast<double>(r() >> 2);
       y = (-1075 + 2100 * unit(r)) / std::log2(x);
     }},
};

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 200000000;
  int index = 0;
  for (const Range& range : ranges) {
    std::mt19937_64 random(1000 + static_cast<unsigned>(index++));
    for (long i = 0; i < count; ++i) {
      double x = 0, y = 0;
      range.draw(random, x, y);
      const std::uint64_t before = hydrokit::math::detail::accurate_evaluations();
      evaluate(range.function, x, y);
      if (hydrokit::math::detail::accurate_evaluations() != before) {
        std::printf("%d\t%s\t%a\t%a\t%.1f\n", static_cast<int>(range.function), range.name, x, y,
                    distance_log2(range.function, x, y));
      }
    }
  }
}
