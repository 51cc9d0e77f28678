// SPDX-License-Identifier: MIT
// sin, cos, tan and acos against MPFR: special values, random arguments over the whole domain
// and over the ranges the routines use, arguments next to multiples of pi/2 (where the reduction
// cancels most), arguments whose values lie nearest a midpoint between two doubles, and each of
// the two evaluations on its own (the fast one's error bound, the accurate one's roundings).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <hydrokit/math/functions.h>

#include "mpfr_oracle.h"
#include "trig_hard_cases.h"
#include "trig_paths.h"

namespace hydrokit::math::testing {
namespace {

namespace paths = hydrokit::math::detail;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double two_pi = 6.283185307179586;

struct Function {
  const char* name;
  double (*f)(double);
  MpfrUnary reference;
};

const Function sine{"sin", math::sin, mpfr_sin};
const Function cosine{"cos", math::cos, mpfr_cos};
const Function tangent{"tan", math::tan, mpfr_tan};
const Function arccosine{"acos", math::acos, mpfr_acos};
const Function periodic[] = {sine, cosine, tangent};

// Every binade of both signs equally likely, subnormals included, mantissas uniform.
double log_uniform(std::mt19937_64& random) {
  const auto exponent = std::uniform_int_distribution<int>(-1074, 1023)(random);
  const std::uint64_t bits = random();
  const double mantissa = 1 + static_cast<double>(bits >> 12) * 0x1p-52;
  const double x = std::ldexp(mantissa, exponent);
  return (bits & 1) != 0 ? -x : x;
}

// 1 - 2^-e or -1 + 2^-e, e uniform in [0, 53]: acos next to its ends.
double near_plus_minus_one(std::mt19937_64& random) {
  const double d = std::ldexp(1.0, -std::uniform_int_distribution<int>(0, 53)(random));
  const double x = 1 - d * std::uniform_real_distribution<double>(0.5, 1)(random);
  return (random() & 1) != 0 ? -x : x;
}

// acos's arguments for the tests of each evaluation: uniform, and next to its ends.
double acos_argument(std::uint64_t i, std::mt19937_64& random) {
  return i % 2 == 0 ? std::uniform_real_distribution<double>(-1, 1)(random)
                    : near_plus_minus_one(random);
}

paths::DoubleDouble fast_acos_approximation(double x) {
  double y = 0;
  paths::DoubleDouble a;
  paths::fast_acos(x, &y, &a);
  return a;
}

TEST(Trig, SpecialValues) {
  const double pi_rounded = 0x1.921fb54442d18p+1;
  struct Case {
    const Function& function;
    double x;
    double want;
  };
  const Case cases[] = {
      {sine, 0.0, 0.0},
      {sine, -0.0, -0.0},
      {sine, inf, nan},
      {sine, -inf, nan},
      {sine, nan, nan},
      {cosine, 0.0, 1.0},
      {cosine, -0.0, 1.0},
      {cosine, inf, nan},
      {cosine, nan, nan},
      {tangent, 0.0, 0.0},
      {tangent, -0.0, -0.0},
      {tangent, -inf, nan},
      {tangent, nan, nan},
      {arccosine, 1.0, 0.0},
      {arccosine, -1.0, pi_rounded},
      {arccosine, 0.0, pi_rounded / 2},
      {arccosine, -0.0, pi_rounded / 2},
      {arccosine, 0x1.0000000000001p0, nan},
      {arccosine, -0x1.0000000000001p0, nan},
      {arccosine, inf, nan},
      {arccosine, nan, nan},
  };
  for (const Case& c : cases) {
    const double got = c.function.f(c.x);
    EXPECT_TRUE(detail::same_bits(got, c.want))
        << c.function.name << "(" << detail::bits_text(c.x) << ") = " << detail::bits_text(got);
  }
}

TEST(Trig, TinyAndSubnormalArguments) {
  // Around the thresholds below which sin x and tan x round to x and cos x to 1, and down to
  // the smallest subnormal.
  std::vector<double> table;
  for (const double edge : {0x1p-26, 0x1p-27, 0x1p-28}) {
    for (const double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 1.0),
                           0x1.fffffffffffffp-1 * edge * 2}) {
      table.push_back(x);
      table.push_back(-x);
    }
  }
  for (const double x : {0x1p-1074, 0x1.8p-1073, 0x1p-1022, 0x1.fffffffffffffp-1023, 1e-300}) {
    table.push_back(x);
    table.push_back(-x);
  }
  for (const Function& function : {sine, cosine, tangent, arccosine}) {
    EXPECT_EQ(first_mismatch(function.f, function.reference, table), std::nullopt) << function.name;
  }
}

// Each function on its own test, so that they run side by side.
void expect_agreement_over_the_whole_domain(const Function& function) {
  EXPECT_EQ(first_mismatch(function.f, function.reference, log_uniform, sample_count(10000000)),
            std::nullopt);
  EXPECT_EQ(first_mismatch(function.f, function.reference, uniform(-two_pi, two_pi),
                           sample_count(1000000), 2),
            std::nullopt);
}

TEST(Trig, SinOverTheWholeDomain) {
  expect_agreement_over_the_whole_domain(sine);
}

TEST(Trig, CosOverTheWholeDomain) {
  expect_agreement_over_the_whole_domain(cosine);
}

TEST(Trig, TanOverTheWholeDomain) {
  expect_agreement_over_the_whole_domain(tangent);
}

TEST(Trig, AcosOverTheWholeDomain) {
  EXPECT_EQ(first_mismatch(math::acos, mpfr_acos, uniform(-1, 1), sample_count(10000000)),
            std::nullopt);
  EXPECT_EQ(first_mismatch(math::acos, mpfr_acos, near_plus_minus_one, sample_count(1000000), 2),
            std::nullopt);
  EXPECT_EQ(first_mismatch(math::acos, mpfr_acos, log_uniform, sample_count(1000000), 3),
            std::nullopt);
}

// The arguments of the evapotranspiration routines: declinations (|d| < 0.41 rad), latitudes
// (|phi| < 1.5708 rad), hour angles (0 ... pi), the sunset hour angle acos(-tan d tan phi) with
// its argument clamped to [-1, 1], and the seasonal cosines of each day of the year.
TEST(Trig, RangesTheRoutinesUse) {
  for (const Function& function : periodic) {
    for (const double limit : {0.41, 1.5708}) {
      EXPECT_EQ(first_mismatch(function.f, function.reference, uniform(-limit, limit),
                               sample_count(1000000), 4),
                std::nullopt)
          << function.name << " on +-" << limit;
    }
    EXPECT_EQ(first_mismatch(function.f, function.reference, uniform(0, 3.141592653589793),
                             sample_count(1000000), 5),
              std::nullopt)
        << function.name << " of hour angles";
  }
  const auto sunset_argument = [](std::mt19937_64& random) {
    const double d = std::uniform_real_distribution<double>(-0.41, 0.41)(random);
    const double phi = std::uniform_real_distribution<double>(-1.5708, 1.5708)(random);
    return std::fmin(1.0, std::fmax(-1.0, -(math::tan(d) * math::tan(phi))));
  };
  EXPECT_EQ(first_mismatch(math::acos, mpfr_acos, sunset_argument, sample_count(1000000), 6),
            std::nullopt);
  std::vector<double> seasonal;
  for (int j = 1; j <= 366; ++j) {
    seasonal.push_back(0.977 * (j - 186) * 3.141592653589793 / 180);
    seasonal.push_back(0.966 * (j - 173) * 3.141592653589793 / 180);
  }
  EXPECT_EQ(first_mismatch(math::cos, mpfr_cos, seasonal), std::nullopt);
}

// The doubles nearest k pi/2 and their neighbours, for small k, for random k up to 2^62 and
// for the double nearest a multiple of pi/2 of all (6381956970095103 2^797, 2^-61 away).
TEST(Trig, NextToMultiplesOfHalfPi) {
  std::vector<double> table;
  mpfr_t half_pi, v;
  mpfr_inits2(400, half_pi, v, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(half_pi, MPFR_RNDN);
  mpfr_div_2ui(half_pi, half_pi, 1, MPFR_RNDN);
  std::mt19937_64 random(7);
  const std::uint64_t count = sample_count(200000);
  for (std::uint64_t i = 1; i <= count; ++i) {
    const std::uint64_t k = i <= count / 2 ? i : random() >> (2 + random() % 60);
    mpfr_mul_ui(v, half_pi, static_cast<unsigned long>(k), MPFR_RNDN);
    const double x = mpfr_get_d(v, MPFR_RNDN);
    table.push_back(x);
    table.push_back(std::nextafter(x, 0.0));
    table.push_back(std::nextafter(x, inf));
  }
  mpfr_clears(half_pi, v, static_cast<mpfr_ptr>(nullptr));
  const double closest = std::ldexp(6381956970095103.0, 797);
  for (const double x : {closest, -closest, std::nextafter(closest, 0.0)}) table.push_back(x);
  for (const Function& function : periodic) {
    EXPECT_EQ(first_mismatch(function.f, function.reference, table), std::nullopt) << function.name;
  }
}

// Arguments whose values lie within 2^-40 units in the last place of a midpoint, found by
// tools/find_trig_hard_cases.cpp; the fast evaluation cannot decide them.
TEST(Trig, HardCasesForRounding) {
  const std::pair<const Function&, std::span<const double>> tables[] = {
      {sine, sin_hard_cases},
      {cosine, cos_hard_cases},
      {tangent, tan_hard_cases},
      {arccosine, acos_hard_cases},
  };
  for (const auto& [function, table] : tables) {
    EXPECT_EQ(first_mismatch(function.f, function.reference, table), std::nullopt) << function.name;
    for (const double x : table) {
      double y = 0;
      paths::DoubleDouble approximation;
      const bool decided = function.f == math::acos
                               ? paths::fast_acos(x, &y, &approximation)
                               : paths::fast_trig(function.f == math::sin   ? paths::Trig::sin
                                                  : function.f == math::cos ? paths::Trig::cos
                                                                            : paths::Trig::tan,
                                                  std::fabs(x), &y);
      EXPECT_FALSE(decided) << function.name << "(" << detail::bits_text(x) << ")";
    }
  }
}

// log2 of |a - f(x)| / |f(x)|, f(x) from MPFR at 300 bits.
double log2_relative_error(MpfrUnary reference, double x, paths::DoubleDouble a) {
  mpfr_t arg, exact, approx;
  mpfr_inits2(300, arg, exact, approx, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(arg, x, MPFR_RNDN);
  reference(exact, arg, MPFR_RNDN);
  mpfr_set_d(approx, a.hi, MPFR_RNDN);
  mpfr_add_d(approx, approx, a.lo, MPFR_RNDN);
  mpfr_sub(approx, approx, exact, MPFR_RNDN);
  mpfr_div(approx, approx, exact, MPFR_RNDN);
  const double e = std::fabs(mpfr_get_d(approx, MPFR_RNDN));
  mpfr_clears(arg, exact, approx, static_cast<mpfr_ptr>(nullptr));
  return e == 0 ? -1000 : std::log2(e);
}

// The bounds the rounding tests rely on: 2^-85 (sin, cos, acos), 2^-84 (tan). The draws favour
// the table's first intervals and the ends of acos's pieces, where the analysis is tightest.
TEST(Trig, FastEvaluationStaysWithinItsErrorBound) {
  const auto draw = [](std::mt19937_64& random) {
    switch (random() % 4) {
      case 0:
        return std::uniform_real_distribution<double>(0, 0.03)(random);
      case 1:
        return std::uniform_real_distribution<double>(0, 7)(random);
      case 2:
        return std::ldexp(1 + static_cast<double>(random() >> 12) * 0x1p-52,
                          std::uniform_int_distribution<int>(-27, 1023)(random));
      default:
        return std::uniform_real_distribution<double>(0.7, 0.8)(random);
    }
  };
  const std::uint64_t count = sample_count(200000);
  const paths::Trig kinds[] = {paths::Trig::sin, paths::Trig::cos, paths::Trig::tan};
  for (int f = 0; f < 3; ++f) {
    std::mt19937_64 random(8);
    const double bound = kinds[f] == paths::Trig::tan ? -84 : -85;
    double worst = -1000;
    for (std::uint64_t i = 0; i < count; ++i) {
      const double x = draw(random);
      paths::DoubleDouble a;
      if (!paths::fast_trig_approximation(kinds[f], x, &a)) continue;
      const double e = log2_relative_error(periodic[f].reference, x, a);
      worst = std::fmax(worst, e);
      ASSERT_LT(e, bound) << periodic[f].name << "(" << detail::bits_text(x) << ")";
    }
    RecordProperty(std::string("log2_worst_error_") + periodic[f].name, std::to_string(worst));
  }
  std::mt19937_64 random(9);
  double worst = -1000;
  for (std::uint64_t i = 0; i < count; ++i) {
    const double x = acos_argument(i, random);
    if (std::fabs(x) == 1) continue;
    const paths::DoubleDouble a = fast_acos_approximation(x);
    const double e = log2_relative_error(mpfr_acos, x, a);
    worst = std::fmax(worst, e);
    ASSERT_LT(e, -85) << "acos(" << detail::bits_text(x) << ")";
  }
  RecordProperty("log2_worst_error_acos", std::to_string(worst));
}

// The accurate evaluation on its own, on arguments the fast one would have decided; acos's from
// the fast approximation and from its leading double only (a start 2^-53 away).
TEST(Trig, AccurateEvaluationRoundsCorrectly) {
  const std::uint64_t count = sample_count(20000);
  const paths::Trig kinds[] = {paths::Trig::sin, paths::Trig::cos, paths::Trig::tan};
  for (int f = 0; f < 3; ++f) {
    std::mt19937_64 random(10);
    for (std::uint64_t i = 0; i < count; ++i) {
      const double x = i % 2 == 0 ? std::uniform_real_distribution<double>(0x1p-27, 7)(random)
                                  : std::fabs(log_uniform(random));
      if (x < 0x1p-27) continue;
      const double got = paths::accurate_trig(kinds[f], x);
      const double want = mpfr_reference(periodic[f].reference, x);
      ASSERT_TRUE(detail::same_bits(got, want))
          << periodic[f].name << "(" << detail::bits_text(x) << ") = " << detail::bits_text(got);
    }
  }
  std::mt19937_64 random(11);
  for (std::uint64_t i = 0; i < count; ++i) {
    const double x = acos_argument(i, random);
    if (std::fabs(x) == 1) continue;
    const paths::DoubleDouble a = fast_acos_approximation(x);
    const double want = mpfr_reference(mpfr_acos, x);
    ASSERT_EQ(paths::accurate_acos(x, a), want) << detail::bits_text(x);
    ASSERT_EQ(paths::accurate_acos(x, {a.hi, 0}), want) << detail::bits_text(x);
  }
}

// How often the fast evaluation leaves the result to the accurate one (some 2^-26 by its bound);
// recorded, and held below 10^-6.
TEST(Trig, AccuratePathIsRare) {
  const std::uint64_t count = sample_count(10000000);
  std::mt19937_64 random(12);
  std::uint64_t undecided[4] = {};
  const paths::Trig kinds[] = {paths::Trig::sin, paths::Trig::cos, paths::Trig::tan};
  for (std::uint64_t i = 0; i < count; ++i) {
    const double x = std::uniform_real_distribution<double>(0x1p-26, two_pi)(random);
    double y = 0;
    for (int f = 0; f < 3; ++f) undecided[f] += paths::fast_trig(kinds[f], x, &y) ? 0 : 1;
    paths::DoubleDouble a;
    const double c = std::uniform_real_distribution<double>(-1, 1)(random);
    undecided[3] += paths::fast_acos(c, &y, &a) ? 0 : 1;
  }
  const char* names[] = {"sin", "cos", "tan", "acos"};
  for (int f = 0; f < 4; ++f) {
    RecordProperty(std::string("undecided_") + names[f],
                   std::to_string(undecided[f]) + " of " + std::to_string(count));
    EXPECT_LT(static_cast<double>(undecided[f]), 1e-6 * static_cast<double>(count) + 1) << names[f];
  }
}

}  // namespace
}  // namespace hydrokit::math::testing
