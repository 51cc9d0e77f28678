// Inverse-variance weighted means, covariances and correlations of measured parameters.
#pragma once

#include <cstdint>
#include <span>

namespace hydrokit::covstat {

/// Weighted statistics of `n` data of `m` parameters. Every value x(i, j) is weighted by the
/// square of r = 1 / dx(i, j), its uncertainty's reciprocal; the outputs are
///   ave(j)    = Σk w(k, j)·x(k, j) / sw(j), sw(j) being the weight sum of parameter j,
///   cov(i, j) = Σk w(k, j)·((x(k, i) − ave(i))·(x(k, j) − ave(j))) / sw(j),
///   cor(i, j) = cov(i, j) / √(cov(i, i)·cov(j, j)).
/// The weights of cov(i, j) are always those of its column j, so neither matrix is symmetric in
/// general. Sums run in increasing datum order, so results are fixed to the last bit.
///
/// The arrays are the caller's own, stored by columns and addressed by their declared shape:
/// element (i, j), from 1, of `x` and `dx` (ndim × mdim) lies at (j − 1)·ndim + (i − 1), and of
/// `cov` and `cor` (mdim × mdim) at (j − 1)·mdim + (i − 1). Only rows 1..n and columns 1..m are
/// read; only ave(1..m) and the leading m × m blocks are written, the rest is left as it was.
/// n ≤ 0 gives NaN in every mean, covariance and correlation; m ≤ 0 writes nothing. Zero
/// uncertainties and zero spreads give the infinities and NaNs of IEEE arithmetic, untested.
///
/// A work array of ndim × mdim weights is acquired for the call; when that fails,
/// std::bad_alloc propagates and no output is complete. A call outside the contract (n > ndim,
/// m > mdim, a negative declared dimension, or an array shorter than its declared shape) is a
/// programming error: std::invalid_argument, before anything is read or written.
void covstat(std::span<const double> x, std::span<const double> dx, std::int32_t ndim,
             std::int32_t mdim, std::int32_t n, std::int32_t m, std::span<double> ave,
             std::span<double> cov, std::span<double> cor);

}  // namespace hydrokit::covstat
