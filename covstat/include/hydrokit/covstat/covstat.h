// SPDX-License-Identifier: MIT
// Inverse-variance weighted means, covariances and correlations of measured parameters.
//
// A call that breaks a routine's contract throws std::invalid_argument, as for every routine of
// the toolkit (README, "The libraries": the policy for calls outside the contract).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace hydrokit::covstat {

/// A table of `rows` × `columns` values stored column-major (numpy `order="F"`): element (i, j),
/// from 0, at values[j * leading + i]. `leading`, the distance from one column to the next, is
/// at least `rows`; a caller whose storage has room for more rows than it fills says so there.
struct ColumnMajor {
  std::span<const double> values;
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::size_t leading = 0;
};

/// A table of `rows` × `columns` values at any steps: element (i, j), from 0, at
/// values[i * row_step + j * column_step]. A numpy array of float64 is one as it lies in memory
/// (its strides in elements): row_step 1 for order="F", column_step 1 for order="C". Built from
/// all five, so that a braced ColumnMajor is never taken for one.
struct Strided {
  Strided(std::span<const double> values_, std::size_t rows_, std::size_t columns_,
          std::size_t row_step_, std::size_t column_step_)
      : values(values_),
        rows(rows_),
        columns(columns_),
        row_step(row_step_),
        column_step(column_step_) {}

  std::span<const double> values;
  std::size_t rows, columns, row_step, column_step;
};

/// The weighted statistics of m parameters. Both matrices are m × m, column-major: element
/// (i, j), from 0, at j * m + i.
struct WeightedStatistics {
  std::vector<double> means;        ///< ave(j)
  std::vector<double> covariance;   ///< cov(i, j), weighted by parameter j
  std::vector<double> correlation;  ///< cor(i, j)
};

/// Weighted statistics of the n data (rows) of m parameters (columns) of `x`, whose
/// uncertainties `dx` holds in the same places. Every value x(k, j) is weighted by the square of
/// r = 1 / dx(k, j), its uncertainty's reciprocal; the results are
///   ave(j)    = Σk w(k, j)·x(k, j) / sw(j), sw(j) being the weight sum of parameter j,
///   cov(i, j) = Σk w(k, j)·((x(k, i) − ave(i))·(x(k, j) − ave(j))) / sw(j),
///   cor(i, j) = cov(i, j) / √(cov(i, i)·cov(j, j)).
/// The weights of cov(i, j) are always those of its column j, so neither matrix is symmetric in
/// general. Sums run in increasing datum order, so results are fixed to the last bit. No data
/// gives NaN in every mean, covariance and correlation; no parameters, empty results. Zero
/// uncertainties and zero spreads give the infinities and NaNs of IEEE arithmetic.
///
/// The contract: x and dx have the same rows and columns, each a leading dimension of at least
/// its rows, and values enough for them. The data are read twice, whatever their order (the
/// means, then the products about them), with no copy of them; when the few kilobytes of work
/// storage cannot be had, std::bad_alloc propagates.
WeightedStatistics covstat(const ColumnMajor& x, const ColumnMajor& dx);

/// The same statistics of tables laid out at any steps, bit for bit; the contract as above, each
/// element (i, j) of the rows and columns lying within its values.
WeightedStatistics covstat(const Strided& x, const Strided& dx);

/// The standard deviations √cov(j, j) of the parameters of `statistics`.
std::vector<double> standard_deviations(const WeightedStatistics& statistics);

}  // namespace hydrokit::covstat
