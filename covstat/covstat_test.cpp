#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <hydrokit/covstat/covstat.h>

namespace hydrokit::covstat {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUntouched = -12345.0;  // what the caller leaves in the outputs

// The caller's arrays of one declared shape, indexed from 1 as the routine documents them. Input
// elements that no call may read hold NaN, so reading one shows in the results.
struct Table {
  std::int32_t ndim, mdim;
  std::vector<double> x, dx, ave, cov, cor;

  Table(std::int32_t rows, std::int32_t columns)
      : ndim(rows),
        mdim(columns),
        x(std::size_t(rows * columns), kNaN),
        dx(std::size_t(rows * columns), kNaN),
        ave(std::size_t(columns), kUntouched),
        cov(std::size_t(columns * columns), kUntouched),
        cor(std::size_t(columns * columns), kUntouched) {}

  std::size_t data_at(int i, int j) const { return std::size_t((j - 1) * ndim + (i - 1)); }
  std::size_t matrix_at(int i, int j) const { return std::size_t((j - 1) * mdim + (i - 1)); }

  void datum(int i, std::initializer_list<double> values,
             std::initializer_list<double> uncertainties) {
    int j = 1;
    for (double v : values) x[data_at(i, j++)] = v;
    j = 1;
    for (double u : uncertainties) dx[data_at(i, j++)] = u;
  }
  double& value(int i, int j) { return x[data_at(i, j)]; }
  double& uncertainty(int i, int j) { return dx[data_at(i, j)]; }
  double mean(int j) const { return ave[std::size_t(j - 1)]; }
  double covariance(int i, int j) const { return cov[matrix_at(i, j)]; }
  double correlation(int i, int j) const { return cor[matrix_at(i, j)]; }

  void run(std::int32_t n, std::int32_t m) { covstat(x, dx, ndim, mdim, n, m, ave, cov, cor); }
};

// Two data of two parameters whose weights are 1, 1 and 1, 4.
Table worked_example(std::int32_t ndim, std::int32_t mdim) {
  Table t(ndim, mdim);
  t.datum(1, {1, 1}, {1, 1});
  t.datum(2, {3, 5}, {1, 0.5});
  return t;
}

TEST(Covstat, WorkedExampleWeighsEachElementByItsColumn) {
  Table t = worked_example(2, 2);
  t.run(2, 2);
  EXPECT_EQ(t.mean(1), 2.0);
  EXPECT_EQ(t.mean(2), 4.2);
  EXPECT_DOUBLE_EQ(t.covariance(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(t.covariance(2, 2), 2.56);
  EXPECT_DOUBLE_EQ(t.covariance(1, 2), 1.28);  // weights of parameter 2, divided by 5
  EXPECT_DOUBLE_EQ(t.covariance(2, 1), 2.0);   // weights of parameter 1, divided by 2
  EXPECT_EQ(t.correlation(1, 1), 1.0);
  EXPECT_EQ(t.correlation(2, 2), 1.0);
  EXPECT_DOUBLE_EQ(t.correlation(1, 2), 0.8);
  EXPECT_DOUBLE_EQ(t.correlation(2, 1), 1.25);  // outside [-1, 1]: cov is not symmetric
}

TEST(Covstat, LargerDeclaredShapeReadsAndWritesOnlyTheBlockInUse) {
  Table compact = worked_example(2, 2);
  compact.run(2, 2);
  Table wide = worked_example(5, 4);
  wide.run(2, 2);

  for (int i = 1; i <= 4; ++i) {
    if (i <= 2) {
      EXPECT_EQ(wide.mean(i), compact.mean(i));
    } else {
      EXPECT_EQ(wide.mean(i), kUntouched);
    }
    for (int j = 1; j <= 4; ++j) {
      SCOPED_TRACE(testing::Message() << "(" << i << ", " << j << ")");
      if (i <= 2 && j <= 2) {
        EXPECT_EQ(wide.covariance(i, j), compact.covariance(i, j));
        EXPECT_EQ(wide.correlation(i, j), compact.correlation(i, j));
      } else {
        EXPECT_EQ(wide.covariance(i, j), kUntouched);
        EXPECT_EQ(wide.correlation(i, j), kUntouched);
      }
    }
  }
}

TEST(Covstat, EqualUncertaintiesGivePlainMeansAndPopulationCovariance) {
  const std::vector<std::vector<double>> data = {
      {2.0, 10.5, -1.0}, {4.0, 9.0, 0.5},  {4.0, 12.0, 2.0},
      {5.0, 8.5, -0.5},  {7.0, 11.0, 1.5}, {9.0, 7.0, 3.0},
  };
  const int n = int(data.size()), m = 3;
  Table t(n, m);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) {
      t.value(i, j) = data[std::size_t(i - 1)][std::size_t(j - 1)];
      t.uncertainty(i, j) = 0.3;
    }
  }
  t.run(n, m);

  std::vector<double> mean(m, 0.0);
  for (const auto& row : data) {
    for (int j = 0; j < m; ++j) mean[std::size_t(j)] += row[std::size_t(j)] / n;
  }
  for (int i = 1; i <= m; ++i) {
    EXPECT_NEAR(t.mean(i), mean[std::size_t(i - 1)], 1e-12);
    for (int j = 1; j <= m; ++j) {
      double products = 0.0, squares_i = 0.0, squares_j = 0.0;
      for (const auto& row : data) {
        const double di = row[std::size_t(i - 1)] - mean[std::size_t(i - 1)];
        const double dj = row[std::size_t(j - 1)] - mean[std::size_t(j - 1)];
        products += di * dj;
        squares_i += di * di;
        squares_j += dj * dj;
      }
      EXPECT_NEAR(t.covariance(i, j), products / n, 1e-12);  // by n, not n - 1
      EXPECT_EQ(t.covariance(i, j), t.covariance(j, i));
      EXPECT_NEAR(t.correlation(i, j), products / std::sqrt(squares_i * squares_j), 1e-12);
    }
  }
}

// A plain twin over row-major data, for comparing every bit on irregular data.
struct Twin {
  std::vector<double> ave;
  std::vector<std::vector<double>> cov, cor;
};

Twin twin(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& dx,
          std::size_t m) {
  const std::size_t n = x.size();
  std::vector<std::vector<double>> w(n, std::vector<double>(m));
  std::vector<double> sw(m, 0.0);
  Twin out{std::vector<double>(m), std::vector<std::vector<double>>(m, std::vector<double>(m)),
           std::vector<std::vector<double>>(m, std::vector<double>(m))};
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < m; ++j) {
      const double r = 1.0 / dx[k][j];
      w[k][j] = r * r;
    }
  }
  for (std::size_t j = 0; j < m; ++j) {
    double s = 0.0, sx = 0.0;
    for (std::size_t k = 0; k < n; ++k) s += w[k][j];
    for (std::size_t k = 0; k < n; ++k) sx += w[k][j] * x[k][j];
    sw[j] = s;
    out.ave[j] = sx / s;
  }
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      double s = 0.0;
      for (std::size_t k = 0; k < n; ++k) {
        s += w[k][j] * ((x[k][i] - out.ave[i]) * (x[k][j] - out.ave[j]));
      }
      out.cov[i][j] = s / sw[j];
    }
  }
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      out.cor[i][j] = out.cov[i][j] / std::sqrt(out.cov[i][i] * out.cov[j][j]);
    }
  }
  return out;
}

TEST(Covstat, MatchesPlainTwinBitForBitOnIrregularData) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> value(-50.0, 150.0), spread(0.01, 7.0);
  const int n = 37, m = 4;
  std::vector<std::vector<double>> x(n, std::vector<double>(m)), dx = x;
  Table t(50, 6);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) {
      // Parameter 2 follows parameter 1, so the correlations are far from zero.
      x[std::size_t(i - 1)][std::size_t(j - 1)] =
          j == 2 ? 0.7 * x[std::size_t(i - 1)][0] + value(random) / 10 : value(random);
      dx[std::size_t(i - 1)][std::size_t(j - 1)] = spread(random);
      t.value(i, j) = x[std::size_t(i - 1)][std::size_t(j - 1)];
      t.uncertainty(i, j) = dx[std::size_t(i - 1)][std::size_t(j - 1)];
    }
  }
  t.run(n, m);
  const Twin expected = twin(x, dx, m);
  for (int i = 1; i <= m; ++i) {
    EXPECT_EQ(t.mean(i), expected.ave[std::size_t(i - 1)]);
    for (int j = 1; j <= m; ++j) {
      SCOPED_TRACE(testing::Message() << "(" << i << ", " << j << ")");
      EXPECT_EQ(t.covariance(i, j), expected.cov[std::size_t(i - 1)][std::size_t(j - 1)]);
      EXPECT_EQ(t.correlation(i, j), expected.cor[std::size_t(i - 1)][std::size_t(j - 1)]);
    }
  }
}

// Three parameters over four data, each with its own uncertainties.
Table three_parameters() {
  Table t(4, 3);
  t.datum(1, {1.5, 20.0, -3.0}, {0.5, 2.0, 1.0});
  t.datum(2, {2.5, 22.0, -1.0}, {0.25, 1.0, 0.5});
  t.datum(3, {2.0, 19.0, -4.0}, {1.0, 4.0, 2.0});
  t.datum(4, {3.5, 25.0, 0.5}, {0.5, 0.5, 1.5});
  return t;
}

TEST(Covstat, ZeroUncertaintyTurnsExactlyItsParametersRowAndColumnToNaN) {
  Table reference = three_parameters();
  reference.run(4, 3);
  for (const int column : {1, 2, 3}) {
    for (const double zero : {0.0, -0.0}) {
      SCOPED_TRACE(testing::Message() << "column " << column << ", zero " << zero);
      Table t = three_parameters();
      t.uncertainty(3, column) = zero;
      t.run(4, 3);
      for (int i = 1; i <= 3; ++i) {
        if (i == column) {
          EXPECT_TRUE(std::isnan(t.mean(i)));
        } else {
          EXPECT_EQ(t.mean(i), reference.mean(i));
        }
        for (int j = 1; j <= 3; ++j) {
          if (i == column || j == column) {
            EXPECT_TRUE(std::isnan(t.covariance(i, j))) << i << ", " << j;
            EXPECT_TRUE(std::isnan(t.correlation(i, j))) << i << ", " << j;
          } else {
            EXPECT_EQ(t.covariance(i, j), reference.covariance(i, j));
            EXPECT_EQ(t.correlation(i, j), reference.correlation(i, j));
          }
        }
      }
    }
  }
}

TEST(Covstat, NegativeUncertaintyWeighsAsItsMagnitude) {
  Table reference = three_parameters();
  reference.run(4, 3);
  Table t = three_parameters();
  t.uncertainty(1, 1) = -0.5;
  t.uncertainty(4, 3) = -1.5;
  t.run(4, 3);
  EXPECT_EQ(t.ave, reference.ave);
  EXPECT_EQ(t.cov, reference.cov);
  EXPECT_EQ(t.cor, reference.cor);
}

TEST(Covstat, ParameterWithoutSpreadHasZeroCovariancesAndNaNCorrelations) {
  Table t = three_parameters();
  for (int i = 1; i <= 4; ++i) t.value(i, 2) = 21.0;
  t.run(4, 3);
  EXPECT_EQ(t.mean(2), 21.0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(t.covariance(2, k), 0.0);
    EXPECT_EQ(t.covariance(k, 2), 0.0);
    EXPECT_TRUE(std::isnan(t.correlation(2, k)));
    EXPECT_TRUE(std::isnan(t.correlation(k, 2)));
  }
  EXPECT_EQ(t.correlation(1, 1), 1.0);
  EXPECT_EQ(t.correlation(3, 3), 1.0);
  EXPECT_TRUE(std::isfinite(t.correlation(1, 3)));
}

TEST(Covstat, NoDataGivesNaNInTheBlockInUse) {
  for (const std::int32_t n : {0, -3}) {
    SCOPED_TRACE(n);
    Table t = three_parameters();
    t.run(n, 2);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(std::isnan(t.mean(i)), i <= 2);
      for (int j = 1; j <= 3; ++j) {
        const bool in_use = i <= 2 && j <= 2;
        EXPECT_EQ(std::isnan(t.covariance(i, j)), in_use);
        EXPECT_EQ(std::isnan(t.correlation(i, j)), in_use);
        if (!in_use) {
          EXPECT_EQ(t.covariance(i, j), kUntouched);
        }
      }
    }
  }
}

TEST(Covstat, NoParametersLeavesEveryOutputUntouched) {
  for (const std::int32_t m : {0, -1}) {
    SCOPED_TRACE(m);
    Table t = three_parameters();
    t.run(4, m);
    EXPECT_EQ(t.ave, std::vector<double>(3, kUntouched));
    EXPECT_EQ(t.cov, std::vector<double>(9, kUntouched));
    EXPECT_EQ(t.cor, std::vector<double>(9, kUntouched));
  }
}

TEST(Covstat, CallOutsideTheDeclaredShapeIsRejectedBeforeAnyWrite) {
  struct Case {
    const char* what;
    std::int32_t ndim, mdim, n, m;
    std::size_t data_size, ave_size, matrix_size;
  };
  const Case cases[] = {
      {"more data than rows", 4, 3, 5, 3, 12, 3, 9},
      {"more parameters than columns", 4, 3, 4, 4, 12, 3, 9},
      {"negative rows", -1, 3, -2, 3, 12, 3, 9},
      {"values shorter than declared", 4, 3, 4, 3, 11, 3, 9},
      {"means shorter than declared", 4, 3, 4, 3, 12, 2, 9},
      {"matrix shorter than declared", 4, 3, 4, 3, 12, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> x(c.data_size, 1.0);
    std::vector<double> ave(c.ave_size, kUntouched), cov(c.matrix_size, kUntouched);
    std::vector<double> cor = cov;
    EXPECT_THROW(covstat(x, x, c.ndim, c.mdim, c.n, c.m, ave, cov, cor), std::invalid_argument);
    EXPECT_EQ(ave, std::vector<double>(c.ave_size, kUntouched));
    EXPECT_EQ(cov, std::vector<double>(c.matrix_size, kUntouched));
  }
}

}  // namespace
}  // namespace hydrokit::covstat
