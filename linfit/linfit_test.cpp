// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <hydrokit/linfit/linfit.h>

namespace hydrokit::linfit {
namespace {

TEST(Linfit, ExactLineHasZeroErrorsAndFullDetermination) {
  const LineFit r = linfit(std::vector<double>{1, 2, 3}, std::vector<double>{2, 4, 6});
  EXPECT_EQ(r.a, 0.0);
  EXPECT_EQ(r.b, 2.0);
  EXPECT_EQ(r.da, 0.0);
  EXPECT_EQ(r.db, 0.0);
  EXPECT_EQ(r.r2, 1.0);
}

TEST(Linfit, ScatteredPoints) {
  // Sx = 10, Sy = 11, Sxy = 33, Sxx = 30, D = 20; S = 2.7; Cxx = 5, Cyy = 35/4, Cxy = 11/2.
  const std::vector<double> x{1, 2, 3, 4}, y{1, 3, 2, 5};
  const LineFit r = linfit(x, y);
  EXPECT_EQ(r.a, 0.0);
  EXPECT_EQ(r.b, 1.1);
  EXPECT_DOUBLE_EQ(r.da, std::sqrt(81.0 / 40.0));
  EXPECT_DOUBLE_EQ(r.db, std::sqrt(27.0 / 100.0));
  // The centred sums are exact here, so r2 is 121/175 correctly rounded.
  EXPECT_EQ(r.r2, 121.0 / 175.0);
}

TEST(Linfit, ResidualIsGroupedAsTheReportFormsIt) {
  // (y - a) - b * x, which here differs in the last bit from y - (a + b * x).
  const LineFit line{0.1, 0.7, 0, 0, 0};
  EXPECT_EQ(fitted(line, 2.9), 2.13);
  EXPECT_EQ(residual(line, 2.9, 4.7), 2.5700000000000007);
  EXPECT_EQ(4.7 - fitted(line, 2.9), 2.5700000000000003);
}

TEST(Linfit, NoPointsGiveNaN) {
  const LineFit r = linfit({}, {});
  for (const double v : {r.a, r.b, r.da, r.db, r.r2}) EXPECT_TRUE(std::isnan(v));
}

TEST(Linfit, SpansOfDifferentSizesAreRejectedBeforeAnyRead) {
  // Sized exactly, so that under the address sanitizer a read past either end would fail.
  const std::vector<double> three{1, 2, 3}, two{1, 2};
  const struct {
    const std::vector<double>& x;
    const std::vector<double>& y;
    const char* message;
  } cases[] = {
      {three, two, "linfit: argument 'y' holds 2 points, not the 3 of x"},
      {two, three, "linfit: argument 'y' holds 3 points, not the 2 of x"},
  };
  for (const auto& c : cases) {
    try {
      linfit(c.x, c.y);
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Linfit, DegenerateInputGivesWhatArithmeticGives) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> x, y;
    double a, b, da, db, r2;  // NaN: expect a NaN
  };
  const Case cases[] = {
      {"one point: D = 0", {3}, {5}, nan, nan, nan, nan, nan},
      {"two points: s2 = 0 / 0", {1, 3}, {1, 5}, -1, 2, nan, nan, 1},
      {"equal abscissae", {2, 2, 2}, {1, 3, 5}, nan, nan, nan, nan, nan},
      {"equal ordinates: Cyy = 0", {1, 2, 3}, {4, 4, 4}, 4, 0, 0, 0, nan},
  };
  for (const Case& c : cases) {
    const LineFit r = linfit(c.x, c.y);
    const double expected[5] = {c.a, c.b, c.da, c.db, c.r2};
    const double actual[5] = {r.a, r.b, r.da, r.db, r.r2};
    for (int k = 0; k < 5; ++k) {
      if (std::isnan(expected[k])) {
        EXPECT_TRUE(std::isnan(actual[k])) << c.what << ", result " << k << ": " << actual[k];
      } else {
        EXPECT_EQ(actual[k], expected[k]) << c.what << ", result " << k;
      }
    }
  }
}

}  // namespace
}  // namespace hydrokit::linfit
