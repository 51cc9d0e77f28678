// SPDX-License-Identifier: MIT
// exp, log, exp10 and pow on the arguments that decide correct rounding: special values, the
// ends of the range, results exactly on a midpoint between two doubles (pow and exp10, where
// ties go to even), results extremely close to one (constructed, and found by search against
// MPFR), and every kind of exact power.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <hydrokit/math/functions.h>

#include "exp_log_hard_cases.h"
#include "mpfr_oracle.h"

namespace hydrokit::math::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double smallest = std::numeric_limits<double>::denorm_min();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double least_normal = std::numeric_limits<double>::min();

using Pair = std::pair<double, double>;

TEST(Exp, SpecialValuesAndRangeEnds) {
  const double table[] = {
      0.0, -0.0, inf, -inf, nan, smallest, -smallest, least_normal, 1.0, -1.0,
      // log(2^1024): the last finite result and the first overflow; log(2^-1022), the subnormal
      // results, log(2^-1074) and log(2^-1075), where the result underflows to 0.
      709.782712893384, 0x1.62e42fefa39efp+9, 0x1.62e42fefa39f0p+9, 709.79, -708.3964185322641,
      -708.4, -720.0, -744.44007192138122, -745.1332191019411, -0x1.74910d52d3051p+9,
      -0x1.74910d52d3052p+9, -745.14, -1000.0,
      // Tiny arguments: 1 + x rounds to 1 or to its neighbours.
      0x1p-53, 0x1.fffffffffffffp-54, -0x1p-54, -0x1.0000000000001p-54, 0x1p-52, -0x1p-53,
      0x1.8p-52, 0x1.0000000000001p-53};
  EXPECT_EQ(first_mismatch(exp, mpfr_exp, table), std::nullopt);
  EXPECT_EQ(exp(0.0), 1.0);
}

TEST(Exp10, SpecialValuesExactPowersAndTheMidpoint) {
  std::vector<double> table = {
      0.0,    -0.0,   inf,    -inf,   nan,       smallest,  -smallest, 308.25, 308.2547155599167,
      308.26, -307.0, -320.0, -323.3, -323.6062, -323.6063, -323.61,   -400.0, 0.5,
      -0.5};
  // 10^0 .. 10^22 are doubles; 10^23 = 5^23 2^23 is the midpoint between two (5^23 has 54 bits),
  // and goes to the even one; 10^-1 .. 10^-30 are not dyadic.
  for (int n = -30; n <= 30; ++n) table.push_back(n);
  EXPECT_EQ(first_mismatch(exp10, mpfr_exp10, table), std::nullopt);
  EXPECT_EQ(exp10(22), 1e22);
  EXPECT_EQ(exp10(23), 1e23);
}

TEST(Log, SpecialValuesAndNearOne) {
  const double table[] = {0.0,
                          -0.0,
                          inf,
                          -inf,
                          nan,
                          -1.0,
                          -smallest,
                          smallest,
                          least_normal,
                          largest,
                          1.0,
                          2.0,
                          0.5,
                          0x1.0000000000001p0,
                          0x1.fffffffffffffp-1,
                          0x1.0000000000002p0,
                          0x1.ffffffffffffep-1,
                          1 + 0x1p-30,
                          1 - 0x1p-30,
                          0x1.6a09e667f3bccp0,
                          0x1.6a09e667f3bcdp0,
                          0x1.6a09e667f3bccp-1,
                          10.0,
                          100.0,
                          0x1p-1022,
                          0x1p1023,
                          0x1.8p-1074};
  EXPECT_EQ(first_mismatch(log, mpfr_log, table), std::nullopt);
  EXPECT_TRUE(std::signbit(-log(1.0)));  // +0, not -0
}

TEST(Pow, SpecialValuesAsTheCLibraryDefinesThem) {
  std::vector<Pair> table;
  const double values[] = {0.0,  -0.0, 1.0, -1.0, 0.5, -0.5,     2.0,       -2.0,    3.0,     -3.0,
                           0.25, 1.5,  inf, -inf, nan, smallest, -smallest, largest, -largest};
  for (const double x : values) {
    for (const double y : values) table.emplace_back(x, y);
  }
  EXPECT_EQ(first_mismatch(pow, mpfr_pow, table), std::nullopt);
}

TEST(Pow, OverflowAndUnderflowLimitsWithSigns) {
  const Pair table[] = {
      {2.0, 1023.0},
      {2.0, 1024.0},
      {-2.0, 1023.0},
      {-2.0, 1024.0},
      {2.0, -1022.0},
      {2.0, -1074.0},
      {2.0, -1075.0},  // exactly half the smallest subnormal: to even, 0
      {-2.0, -1075.0},
      {2.0, -1076.0},
      {-2.0, -1073.0},
      {0.5, 1074.0},
      {0.5, 1075.0},
      {10.0, 308.0},
      {10.0, 309.0},
      {10.0, -323.0},
      {10.0, -324.0},
      {largest, 1.0000001},
      {largest, 0.9999999},
      {1 + 0x1p-52, 0x1p62},
      {1 - 0x1p-53, 0x1p63},
      {1 - 0x1p-53, -0x1p63},
      {smallest, 1.0},
      {smallest, 0.99},
      {smallest, 1.01},
      {least_normal, 1.0000000000000002},
      // The midpoint between the largest double and 2^1024 rounds to infinity (to even).
      {0x1.fffffffffffffp511 + 0x1p459, 2.0},
      {-3.0, 647.0},
      {-3.0, -679.0}};
  EXPECT_EQ(first_mismatch(pow, mpfr_pow, table), std::nullopt);
}

TEST(Pow, ExactPowersAndMidpoints) {
  std::vector<Pair> table;
  // Powers of two, into the subnormals and past both ends.
  for (int e = -1080; e <= 1030; e += 7) table.emplace_back(2.0, e);
  for (const double y : {0.5, 0.25, 1.5, 1.0 / 3, -0.5, 3.0, -3.0}) {
    table.emplace_back(0x1p-1072, y);
    table.emplace_back(0x1p1020, y);
  }
  // Small odd integers to every power whose value is a double (3^33) or a midpoint (3^34 and
  // 5^23 have 54 bits), and their reciprocals, which are neither.
  for (int n = -40; n <= 40; ++n) {
    for (const double x : {3.0, 5.0, 7.0, 10.0, 0.75, -3.0, 1.5}) table.emplace_back(x, n);
  }
  // Squares of odd numbers of 27 bits are midpoints (54 bits): they go to the even neighbour.
  for (const double m : {134217727.0, 134217725.0, 100000001.0, 94906267.0, 67108865.0}) {
    table.emplace_back(m, 2.0);
    table.emplace_back(m * 0x1p-500, 2.0);
    table.emplace_back(m * 0x1p-560, 2.0);  // a subnormal midpoint
    table.emplace_back(m * m, 0.5);         // a double (the square rounded) and its root
  }
  // x = t^2, x^1.5 = t^3 of 54 bits, a midpoint; x = t^4, x^0.25 = t; x = t^4, x^0.75 = t^3.
  for (const double t : {262143.0, 262141.0, 200001.0}) {
    table.emplace_back(t * t, 1.5);
    table.emplace_back(t * t * 0x1p-100, 1.5);
    table.emplace_back(t * t, -1.5);
  }
  for (const double t : {4093.0, 6561.0, 8191.0}) {
    table.emplace_back(t * t * t * t, 0.25);
    table.emplace_back(t * t * t * t, 0.75);
    table.emplace_back(t * t * t * t, 1.25);
  }
  // Near-squares: sqrt(1 + 2^-52) lies 2^-107 below the midpoint between 1 and 1 + 2^-52.
  table.emplace_back(1 + 0x1p-52, 0.5);
  table.emplace_back(1 + 0x1p-51, 0.5);
  table.emplace_back(1 - 0x1p-53, 0.5);
  table.emplace_back(1 + 0x1p-52, 1.5);
  EXPECT_EQ(first_mismatch(pow, mpfr_pow, table), std::nullopt);
}

// Arguments whose results lie within about 2^-40 of an ulp or closer to a midpoint, so the
// accurate path decides them.
TEST(HardCases, AgreeWithMpfr) {
  EXPECT_EQ(first_mismatch(exp, mpfr_exp, hard_exp), std::nullopt);
  EXPECT_EQ(first_mismatch(exp10, mpfr_exp10, hard_exp10), std::nullopt);
  EXPECT_EQ(first_mismatch(log, mpfr_log, hard_log), std::nullopt);
  EXPECT_EQ(first_mismatch(pow, mpfr_pow, hard_pow), std::nullopt);
}

}  // namespace
}  // namespace hydrokit::math::testing
