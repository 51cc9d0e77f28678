#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <hydrokit/linfit/linfit.h>

namespace hydrokit::linfit {
namespace {

struct Result {
  double fit[4];
  double r2;
};

Result fit_points(const std::vector<double>& x, const std::vector<double>& y, std::int32_t n) {
  Result result{};
  const auto nmax = static_cast<std::int32_t>(x.size());
  linfit(n, nmax, x, y, result.fit, result.r2);
  return result;
}

TEST(Linfit, ExactLineHasZeroErrorsAndFullDetermination) {
  const Result r = fit_points({1, 2, 3}, {2, 4, 6}, 3);
  EXPECT_EQ(r.fit[0], 0.0);
  EXPECT_EQ(r.fit[1], 2.0);
  EXPECT_EQ(r.fit[2], 0.0);
  EXPECT_EQ(r.fit[3], 0.0);
  EXPECT_EQ(r.r2, 1.0);
}

TEST(Linfit, ScatteredPoints) {
  // Sx = 10, Sy = 11, Sxy = 33, Sxx = 30, D = 20; S = 2.7; Cxx = 5, Cyy = 35/4, Cxy = 11/2.
  const Result r = fit_points({1, 2, 3, 4}, {1, 3, 2, 5}, 4);
  EXPECT_EQ(r.fit[0], 0.0);
  EXPECT_EQ(r.fit[1], 1.1);
  EXPECT_DOUBLE_EQ(r.fit[2], std::sqrt(81.0 / 40.0));
  EXPECT_DOUBLE_EQ(r.fit[3], std::sqrt(27.0 / 100.0));
  // The centred sums are exact here, so r2 is 121/175 correctly rounded.
  EXPECT_EQ(r.r2, 121.0 / 175.0);
}

TEST(Linfit, ElementsBeyondTheCountAreNotUsed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Result r = fit_points({1, 2, 3, 4, nan, 1e300}, {1, 3, 2, 5, nan, -1e300}, 4);
  const Result expected = fit_points({1, 2, 3, 4}, {1, 3, 2, 5}, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.fit[k], expected.fit[k]) << k;
  EXPECT_EQ(r.r2, expected.r2);
}

TEST(Linfit, NoPointsReadsNothingAndGivesNaN) {
  for (const std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    double fit[4] = {1, 1, 1, 1}, r2 = 1;
    linfit(n, 0, {}, {}, fit, r2);  // any read would be out of bounds
    for (const double v : fit) EXPECT_TRUE(std::isnan(v)) << n;
    EXPECT_TRUE(std::isnan(r2)) << n;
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
    const Result r = fit_points(c.x, c.y, static_cast<std::int32_t>(c.x.size()));
    const double expected[5] = {c.a, c.b, c.da, c.db, c.r2};
    const double actual[5] = {r.fit[0], r.fit[1], r.fit[2], r.fit[3], r.r2};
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
