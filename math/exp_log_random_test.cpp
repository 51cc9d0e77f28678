// SPDX-License-Identifier: MIT
// exp, log, exp10 and pow against MPFR on ten million random arguments each: over the whole
// domain, and over the ranges that the toolkit's routines evaluate them on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

#include <hydrokit/math/functions.h>

#include "mpfr_oracle.h"

namespace hydrokit::math::testing {
namespace {

constexpr std::uint64_t million = 1000000;

std::uint64_t samples(double millions) {
  return sample_count(static_cast<std::uint64_t>(millions * million));
}

// Every positive finite double's bit pattern equally likely.
double any_positive(std::mt19937_64& random) {
  double x;
  do {
    x = std::abs(any_double(random));
  } while (!(x < std::numeric_limits<double>::infinity()));
  return x;
}

TEST(ExpRandom, AgreesWithMpfr) {
  EXPECT_EQ(first_mismatch(exp, mpfr_exp, any_double, samples(2)), std::nullopt);
  EXPECT_EQ(first_mismatch(exp, mpfr_exp, uniform(-745.2, 709.8), samples(4)), std::nullopt);
  // Saturation vapour pressure: exp(17.27 T / (T + 237.3)), T from -60 to 60 degrees.
  EXPECT_EQ(first_mismatch(
                exp, mpfr_exp,
                [](std::mt19937_64& random) {
                  const double t = uniform(-60, 60)(random);
                  return 17.27 * t / (t + 237.3);
                },
                samples(2)),
            std::nullopt);
  EXPECT_EQ(first_mismatch(exp, mpfr_exp, uniform(-1e-3, 1e-3), samples(2)), std::nullopt);
}

TEST(Exp10Random, AgreesWithMpfr) {
  EXPECT_EQ(first_mismatch(exp10, mpfr_exp10, any_double, samples(2)), std::nullopt);
  EXPECT_EQ(first_mismatch(exp10, mpfr_exp10, uniform(-323.7, 308.3), samples(4)), std::nullopt);
  // Saturation vapour pressure: 10^(7.5 t / (t + 237.3) + 0.7858), t from -60 to 60 degrees.
  EXPECT_EQ(first_mismatch(
                exp10, mpfr_exp10,
                [](std::mt19937_64& random) {
                  const double t = uniform(-60, 60)(random);
                  return (t * 7.5) / (t + 237.3) + 0.7858;
                },
                samples(4)),
            std::nullopt);
}

TEST(LogRandom, AgreesWithMpfr) {
  EXPECT_EQ(first_mismatch(log, mpfr_log, any_positive, samples(3)), std::nullopt);
  EXPECT_EQ(first_mismatch(log, mpfr_log, uniform(1 - 0x1p-8, 1 + 0x1p-7), samples(2)),
            std::nullopt);
  // Wind function: log(z * 100), z from 0.01 to 100 m; the reference crop's log(67.8 z - 5.42).
  EXPECT_EQ(
      first_mismatch(
          log, mpfr_log, [](std::mt19937_64& random) { return uniform(0.01, 100)(random) * 100; },
          samples(3)),
      std::nullopt);
  EXPECT_EQ(first_mismatch(
                log, mpfr_log,
                [](std::mt19937_64& random) { return 67.8 * uniform(0.1, 100)(random) - 5.42; },
                samples(2)),
            std::nullopt);
}

TEST(PowRandom, AgreesWithMpfr) {
  using Pair = std::pair<double, double>;
  // Any x, y such that x^y is anywhere from below the subnormals to above the largest double.
  EXPECT_EQ(first_mismatch(
                pow, mpfr_pow,
                [](std::mt19937_64& random) {
                  const double x = any_positive(random);
                  const double target = uniform(-1080, 1030)(random);
                  return Pair{x, target / std::log2(x)};
                },
                samples(3)),
            std::nullopt);
  // Negative bases with integer exponents; bases near 1 with large exponents.
  EXPECT_EQ(first_mismatch(
                pow, mpfr_pow,
                [](std::mt19937_64& random) {
                  const double x = -uniform(0.5, 2)(random) *
                                   std::ldexp(1.0, static_cast<int>(random() % 64) - 32);
                  return Pair{x, static_cast<double>(static_cast<int>(random() % 81) - 40)};
                },
                samples(1)),
            std::nullopt);
  EXPECT_EQ(first_mismatch(
                pow, mpfr_pow,
                [](std::mt19937_64& random) {
                  return Pair{1 + uniform(-0x1p-20, 0x1p-20)(random), uniform(-1e8, 1e8)(random)};
                },
                samples(1)),
            std::nullopt);
  // Heat index (t/5)^1.514, t to 40 degrees; monthly (10 t / I)^a, a from 0.5 to 4.3.
  EXPECT_EQ(first_mismatch(
                pow, mpfr_pow,
                [](std::mt19937_64& random) {
                  return Pair{uniform(0, 8)(random), 1.514};
                },
                samples(1.5)),
            std::nullopt);
  EXPECT_EQ(first_mismatch(
                pow, mpfr_pow,
                [](std::mt19937_64& random) {
                  return Pair{uniform(0, 20)(random), uniform(0.5, 4.3)(random)};
                },
                samples(2.5)),
            std::nullopt);
  // Pressure from elevation: ((293 - 0.0065 z) / 293)^5.26, z from -500 to 9000 m.
  EXPECT_EQ(first_mismatch(
                pow, mpfr_pow,
                [](std::mt19937_64& random) {
                  return Pair{(293 - 0.0065 * uniform(-500, 9000)(random)) / 293, 5.26};
                },
                samples(1)),
            std::nullopt);
}

}  // namespace
}  // namespace hydrokit::math::testing
