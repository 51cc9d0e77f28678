// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <hydrokit/covstat/covstat.h>

namespace hydrokit::covstat {
namespace {

// Marks places in the test storage that no call may touch. NaN carries through sums, products and
// quotients, and compares unequal even to itself, so one stray read fails an equality check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The caller's storage of one shape, indexed from 1; the routine sees its first n rows and m
// columns. Elements that no call may read hold NaN, so reading one shows in the results.
struct Table {
  // The distance between neighbouring columns in x and dx, fixed by the rows allocated and not by
  // the rows a run uses.
  std::size_t leading, width;
  std::vector<double> x, dx;
  WeightedStatistics result;

  Table(std::size_t rows, std::size_t columns)
      : leading(rows), width(columns), x(rows * columns, kNaN), dx(rows * columns, kNaN) {}

  // Columns lie one after another: with 5 rows allocated, element (2, 3) is at 2 * 5 + 1 = 11.
  std::size_t data_at(int i, int j) const {
    return std::size_t(j - 1) * leading + std::size_t(i - 1);
  }
  // The result matrices are packed to the m of the last run, not to the width of the storage, so
  // the column length comes from the means. After a run with m = 2, element (1, 2) is at 1 * 2 + 0
  // = 2. It has no meaning before run().
  std::size_t matrix_at(int i, int j) const {
    return std::size_t(j - 1) * result.means.size() + std::size_t(i - 1);
  }

  // Fills row i from column 1 on. Lists shorter than the storage is wide leave the remaining
  // columns NaN, which the tests with spare columns rely on.
  void datum(int i, std::initializer_list<double> values,
             std::initializer_list<double> uncertainties) {
    int j = 1;
    for (double v : values) x[data_at(i, j++)] = v;
    j = 1;
    for (double u : uncertainties) dx[data_at(i, j++)] = u;
  }
  double& value(int i, int j) { return x[data_at(i, j)]; }
  double& uncertainty(int i, int j) { return dx[data_at(i, j)]; }
  // Reads through at(), so a mean asked for before run(), or beyond the m of the last run, throws
  // instead of returning a stray value.
  double mean(int j) const { return result.means.at(std::size_t(j - 1)); }
  double covariance(int i, int j) const { return result.covariance.at(matrix_at(i, j)); }
  double correlation(int i, int j) const { return result.correlation.at(matrix_at(i, j)); }

  // Passes the whole storage with its allocated leading dimension, so n and m may be smaller than
  // the table. The earlier result is replaced, and matrix_at follows the new m.
  void run(std::size_t n, std::size_t m) {
    result = covstat({x, n, m, leading}, {dx, n, m, leading});
  }
};

// Two data of two parameters whose weights are 1, 1 and 1, 4.
Table worked_example(std::size_t rows, std::size_t columns) {
  // Needs at least 2 rows and 2 columns; whatever is allocated beyond them stays NaN.
  Table t(rows, columns);
  t.datum(1, {1, 1}, {1, 1});
  t.datum(2, {3, 5}, {1, 0.5});
  return t;
}

// Parameter 1 has mean (1 + 3) / 2 = 2. Parameter 2 has weights 1 and 1 / 0.5² = 4, so its mean is
// (1 * 1 + 4 * 5) / 5 = 4.2.
TEST(Covstat, WorkedExampleWeighsEachElementByItsColumn) {
  Table t = worked_example(2, 2);
  t.run(2, 2);
  EXPECT_EQ(t.mean(1), 2.0);
  EXPECT_EQ(t.mean(2), 4.2);
  // The deviations are -1, 1 for parameter 1 and -3.2, 0.8 for parameter 2, so their products are
  // 3.2 and 0.8. Weighted by parameter 2 that is (3.2 + 4 * 0.8) / 5 = 1.28, by parameter 1 (3.2 +
  // 0.8) / 2 = 2.
  EXPECT_DOUBLE_EQ(t.covariance(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(t.covariance(2, 2), 2.56);
  EXPECT_DOUBLE_EQ(t.covariance(1, 2), 1.28);  // weights of parameter 2, divided by 5
  EXPECT_DOUBLE_EQ(t.covariance(2, 1), 2.0);   // weights of parameter 1, divided by 2
  EXPECT_EQ(t.correlation(1, 1), 1.0);
  EXPECT_EQ(t.correlation(2, 2), 1.0);
  // Both are divided by √(1 * 2.56) = 1.6: 1.28 / 1.6 = 0.8 and 2 / 1.6 = 1.25.
  EXPECT_DOUBLE_EQ(t.correlation(1, 2), 0.8);
  EXPECT_DOUBLE_EQ(t.correlation(2, 1), 1.25);  // outside [-1, 1]: cov is not symmetric
}

// The second table has 3 spare rows and 2 spare columns of NaN. Comparing whole vectors also
// checks that the results are sized by the m of the call, 2, and not by the 4 columns stored.
TEST(Covstat, LongerColumnsAndMoreOfThemReadOnlyTheRowsAndColumnsInUse) {
  Table compact = worked_example(2, 2);
  compact.run(2, 2);
  Table wide = worked_example(5, 4);
  wide.run(2, 2);
  EXPECT_EQ(wide.result.means, compact.result.means);
  EXPECT_EQ(wide.result.covariance, compact.result.covariance);
  EXPECT_EQ(wide.result.correlation, compact.result.correlation);
}

TEST(Covstat, StandardDeviationsAreTheRootsOfTheCovarianceDiagonal) {
  Table t = worked_example(2, 2);
  t.run(2, 2);
  EXPECT_EQ(standard_deviations(t.result), (std::vector<double>{1.0, 1.6}));
}

// With one uncertainty throughout, the weight is a common factor of numerator and denominator and
// cancels, which leaves the unweighted formulas computed below as the reference.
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
    // Dividing term by term rounds differently from dividing a finished sum, hence the tolerance
    // of 1e-12 in the comparisons with this reference.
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
      // Exact equality is right here: both columns carry identical weights, and the product of two
      // deviations does not depend on their order.
      EXPECT_EQ(t.covariance(i, j), t.covariance(j, i));
      EXPECT_NEAR(t.correlation(i, j), products / std::sqrt(squares_i * squares_j), 1e-12);
    }
  }
}

// A plain twin over row-major data, for comparing every bit on irregular data.
struct Twin {
  // Indexed from 0 with the row first, cov[i][j], whereas the routine's matrices hold the same
  // element at j * m + i.
  std::vector<double> ave;
  std::vector<std::vector<double>> cov, cor;
};

// The tests compare its results bit for bit, so the order and grouping of the operations here are
// part of the expectation. An algebraically equal rewrite can change last digits and fail them.
Twin twin(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& dx,
          std::size_t m) {
  const std::size_t n = x.size();
  std::vector<std::vector<double>> w(n, std::vector<double>(m));
  std::vector<double> sw(m, 0.0);
  Twin out{std::vector<double>(m), std::vector<std::vector<double>>(m, std::vector<double>(m)),
           std::vector<std::vector<double>>(m, std::vector<double>(m))};
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < m; ++j) {
      // The reciprocal is rounded first and then squared; 1 / (dx * dx) can round to another
      // value.
      const double r = 1.0 / dx[k][j];
      w[k][j] = r * r;
    }
  }
  for (std::size_t j = 0; j < m; ++j) {
    // Without data both sums stay 0 and the mean becomes 0 / 0, NaN.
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
        // The two deviations are multiplied before the weight is applied. The weight is that of
        // column j, as is the divisor sw[j], so cov[i][j] and cov[j][i] differ in general.
        s += w[k][j] * ((x[k][i] - out.ave[i]) * (x[k][j] - out.ave[j]));
      }
      out.cov[i][j] = s / sw[j];
    }
  }
  // Needs a pass of its own: an element uses the diagonal at both i and j, and cov[j][j] for j > i
  // is not yet computed while row i is being filled.
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      out.cor[i][j] = out.cov[i][j] / std::sqrt(out.cov[i][i] * out.cov[j][j]);
    }
  }
  return out;
}

// Uses 37 rows and 4 columns of a table of 50 by 6, so the leading dimension differs from the data
// count and a read outside the part in use brings in NaN.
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
      // The lower bound of 0.01 keeps zero uncertainties, and with them infinite weights, out of
      // this comparison.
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

// The data as the twin takes them, laid into storage of the given steps (NaN where no element
// lies, so that reading one shows), and the routine's results compared with the twin's bits.
void expect_twin_bits(const std::vector<std::vector<double>>& x,
                      const std::vector<std::vector<double>>& dx, std::size_t m,
                      std::size_t row_step, std::size_t column_step) {
  const std::size_t n = x.size();
  // The index of the last element plus one, so the storage ends exactly there: 6 data of 2
  // parameters with steps 7 and 2 take 5 * 7 + 1 * 2 + 1 = 38 values. No data is handled apart
  // because n - 1 would wrap around; m must be at least 1 for the same reason.
  const std::size_t size = n == 0 ? 1 : (n - 1) * row_step + (m - 1) * column_step + 1;
  std::vector<double> xs(size, kNaN), dxs(size, kNaN);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < m; ++j) {
      xs[k * row_step + j * column_step] = x[k][j];
      dxs[k * row_step + j * column_step] = dx[k][j];
    }
  }
  const WeightedStatistics got =
      covstat(Strided{xs, n, m, row_step, column_step}, Strided{dxs, n, m, row_step, column_step});
  const Twin expected = twin(x, dx, m);
  // Stricter than ==, since it tells 0.0 from -0.0, yet it lets a NaN match a NaN of other bits. A
  // single datum can leave zero deviations and so correlations of 0 / 0.
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
  };
  for (std::size_t i = 0; i < m; ++i) {
    EXPECT_PRED2(same, got.means[i], expected.ave[i]) << i;
    for (std::size_t j = 0; j < m; ++j) {
      EXPECT_PRED2(same, got.covariance[j * m + i], expected.cov[i][j]) << i << ", " << j;
      EXPECT_PRED2(same, got.correlation[j * m + i], expected.cor[i][j]) << i << ", " << j;
    }
  }
}

// Runs the same data through three storage layouts against one reference, so a result that depends
// on the path taken for a layout or a size shows as a differing bit.
TEST(Covstat, EveryLayoutGivesTheTwinsBitsOnRandomData) {
  std::mt19937_64 random(1221);
  std::uniform_real_distribution<double> value(-1e3, 1e3), spread(1e-3, 30.0);
  // Data counts about the blocks of rows the sums run in (32) and the fours of rows read at
  // once, parameters about the vector lanes.
  for (const std::size_t n : {1, 6, 31, 32, 33, 63, 64, 65, 1000}) {
    for (const std::size_t m : {1, 2, 3, 4, 5, 8, 10, 13}) {
      std::vector<std::vector<double>> x(n, std::vector<double>(m)), dx = x;
      for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < m; ++j) {
          // Values of very different sizes, so that the order of the additions shows.
          x[k][j] = value(random) * std::ldexp(1.0, int(k % 7) * 9 - 20);
          dx[k][j] = spread(random);
        }
      }
      SCOPED_TRACE(testing::Message() << n << " data, " << m << " parameters");
      expect_twin_bits(x, dx, m, m, 1);          // order "C"
      expect_twin_bits(x, dx, m, 1, n);          // order "F"
      // For m = 2 a row starts every 7 places and uses places 0 and 2; the other five hold NaN.
      // Rows cannot overlap, as 2 * (m - 1) is less than 3 * m + 1.
      expect_twin_bits(x, dx, m, 3 * m + 1, 2);  // every other column of a wider table
    }
  }
}

// Three parameters over four data, each with its own uncertainties.
Table three_parameters() {
  // Fills its 4 by 3 storage completely, so a NaN in a result comes from the arithmetic or from
  // what a test changes, not from unset elements.
  Table t(4, 3);
  t.datum(1, {1.5, 20.0, -3.0}, {0.5, 2.0, 1.0});
  t.datum(2, {2.5, 22.0, -1.0}, {0.25, 1.0, 0.5});
  t.datum(3, {2.0, 19.0, -4.0}, {1.0, 4.0, 2.0});
  t.datum(4, {3.5, 25.0, 0.5}, {0.5, 0.5, 1.5});
  return t;
}

// A zero uncertainty gives an infinite weight, and the mean becomes infinity over infinity, NaN.
// The sign of the zero does not matter, because the reciprocal is squared.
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
          // A row of the parameter is lost through its NaN mean, a column through its infinite
          // weights as well. The remaining elements must equal the reference exactly.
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

// The square removes the sign: -0.5 gives -2 and then 4, the same weight as 0.5.
TEST(Covstat, NegativeUncertaintyWeighsAsItsMagnitude) {
  Table reference = three_parameters();
  reference.run(4, 3);
  Table t = three_parameters();
  t.uncertainty(1, 1) = -0.5;
  t.uncertainty(4, 3) = -1.5;
  t.run(4, 3);
  EXPECT_EQ(t.result.means, reference.result.means);
  EXPECT_EQ(t.result.covariance, reference.result.covariance);
  EXPECT_EQ(t.result.correlation, reference.result.correlation);
}

TEST(Covstat, ParameterWithoutSpreadHasZeroCovariancesAndNaNCorrelations) {
  Table t = three_parameters();
  // The weights 0.25, 1, 0.0625 and 4 sum to 5.3125 without rounding, so the mean is exactly 21
  // and the deviations are exactly 0. The correlations then divide 0 by 0.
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

TEST(Covstat, NoDataGivesNaNEverywhere) {
  Table t = three_parameters();
  // Zero rows of a filled table: the sums are empty and the divisions are 0 / 0, but the results
  // still have the size of 2 parameters.
  t.run(0, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_TRUE(std::isnan(t.mean(i)));
    for (int j = 1; j <= 2; ++j) {
      EXPECT_TRUE(std::isnan(t.covariance(i, j)));
      EXPECT_TRUE(std::isnan(t.correlation(i, j)));
    }
  }
}

TEST(Covstat, NoParametersGiveEmptyResults) {
  Table t = three_parameters();
  t.run(4, 0);
  EXPECT_TRUE(t.result.means.empty());
  EXPECT_TRUE(t.result.covariance.empty());
  EXPECT_TRUE(t.result.correlation.empty());
}

// A template so that the column-major and the strided views share one check. ADD_FAILURE is
// reached when the call returns normally; without it, an accepted call would pass unnoticed.
template <class View>
void expect_rejected(const View& x, const View& dx, const std::string& message) {
  try {
    covstat(x, dx);
    ADD_FAILURE() << message;
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), message);
  }
}

TEST(Covstat, CallOutsideTheContractIsRejectedNamingTheArgument) {
  const std::vector<double> values(12, 1.0), fewer(11, 1.0);
  // The valid view that the cases pair with a faulty one: 4 rows, 3 columns and leading dimension
  // 4 take exactly the 12 values.
  const ColumnMajor x{values, 4, 3, 4};
  // The last column needs just its rows, not a full leading dimension. In the last case 2 columns
  // of leading dimension 9 take 9 + 4 = 13 values, one more than the 12 held.
  const struct {
    ColumnMajor x, dx;
    const char* message;
  } cases[] = {
      {x,
       {values, 3, 3, 4},
       "covstat: argument 'dx' has 3 rows and 3 columns, not the 4 and 3 of x"},
      {x,
       {values, 4, 2, 4},
       "covstat: argument 'dx' has 4 rows and 2 columns, not the 4 and 3 of x"},
      {{values, 4, 3, 3},
       x,
       "covstat: argument 'x' has a leading dimension of 3, less than its 4 rows"},
      {x,
       {fewer, 4, 3, 4},
       "covstat: argument 'dx' holds 11 values, fewer than its 3 columns of leading dimension 4 "
       "take"},
      {{values, 4, 2, 9},
       {values, 4, 2, 4},
       "covstat: argument 'x' holds 12 values, fewer than its 2 columns of leading dimension 9 "
       "take"},
  };
  for (const auto& c : cases) expect_rejected(c.x, c.dx, c.message);
  // A step whose product with the rows wraps around on a machine of any word size.
  constexpr std::size_t huge_step = std::size_t{1}
                                    << (std::numeric_limits<std::size_t>::digits - 1);
  // The extent is (rows - 1) * row step + (columns - 1) * column step + 1. Steps 1 and 5 take 3 +
  // 10 + 1 = 14 values, and 13 rows with a column step of 0 take 13. With huge_step, 2 rows times
  // the step wraps to 0, so a check built on that product would accept the view.
  const struct {
    Strided x, dx;
    std::string message;
  } strided[] = {
      {{values, 4, 3, 3, 1},
       {values, 4, 2, 3, 1},
       "covstat: argument 'dx' has 4 rows and 2 columns, not the 4 and 3 of x"},
      {{values, 4, 3, 3, 1},
       {fewer, 4, 3, 3, 1},
       "covstat: argument 'dx' holds 11 values, fewer than its 4 rows of step 3 and 3 columns of "
       "step 1 take"},
      {{values, 4, 3, 1, 5},
       {values, 4, 3, 1, 4},
       "covstat: argument 'x' holds 12 values, fewer than its 4 rows of step 1 and 3 columns of "
       "step 5 take"},
      {{values, 13, 1, 1, 0},
       {values, 13, 1, 1, 0},
       "covstat: argument 'x' holds 12 values, fewer than its 13 rows of step 1 and 1 columns of "
       "step 0 take"},
      {{values, 2, 2, huge_step, 1},
       {values, 2, 2, 3, 1},
       "covstat: argument 'x' holds 12 values, fewer than its 2 rows of step " +
           std::to_string(huge_step) + " and 2 columns of step 1 take"},
  };
  for (const auto& c : strided) expect_rejected(c.x, c.dx, c.message);
}

}  // namespace
}  // namespace hydrokit::covstat
