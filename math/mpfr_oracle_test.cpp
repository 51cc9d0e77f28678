// SPDX-License-Identifier: MIT
// The oracle itself: its roundings agree with the one function that IEEE rounds correctly in
// hardware, near the ends of the exponent range too.
#include "mpfr_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hydrokit::math::testing {
namespace {

double hardware_sqrt(double x) {
  return std::sqrt(x);
}

TEST(MpfrOracle, RoundsAsIeeeSquareRootDoes) {
  const double table[] = {
      0.0, -0.0, 2.0, 0x1p-1074, 0x1.fffffffffffffp1023, std::numeric_limits<double>::infinity(),
      -1.0};
  EXPECT_EQ(first_mismatch(hardware_sqrt, mpfr_sqrt, table), std::nullopt);
  EXPECT_EQ(first_mismatch(hardware_sqrt, mpfr_sqrt, any_double, sample_count(100000)),
            std::nullopt);
}

TEST(MpfrOracle, RoundsSubnormalAndOverflowingResults) {
  // 2^-1075 is halfway between 0 and the smallest subnormal: ties to even give 0; a little more
  // gives 2^-1074; half the largest double squared overflows.
  EXPECT_EQ(mpfr_reference(mpfr_mul, 0x1p-538, 0x1p-537), 0.0);
  EXPECT_EQ(mpfr_reference(mpfr_mul, 0x1.0000000000001p-538, 0x1p-537), 0x1p-1074);
  EXPECT_EQ(mpfr_reference(mpfr_mul, 0x1.8p-537, 0x1p-537), 0x1p-1073);  // 1.5 ulp: to even
  EXPECT_EQ(mpfr_reference(mpfr_mul, 0x1p1000, 0x1p100), std::numeric_limits<double>::infinity());
  EXPECT_EQ(mpfr_reference(mpfr_exp, -746.0), 0.0);
}

TEST(MpfrOracle, DescribesTheFirstMismatch) {
  const double table[] = {4.0, 2.0};
  const auto mismatch = first_mismatch(
      +[](double x) { return x == 2.0 ? 1.0 : std::sqrt(x); }, mpfr_sqrt, table);
  ASSERT_TRUE(mismatch.has_value());
  EXPECT_NE(mismatch->find("x = 0x1p+1 (2)"), std::string::npos) << *mismatch;
}

}  // namespace
}  // namespace hydrokit::math::testing
