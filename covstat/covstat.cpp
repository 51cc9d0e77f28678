#include <cmath>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include <hydrokit/covstat/covstat.h>

namespace hydrokit::covstat {

namespace {

// Declared dimensions and counts within the contract that every index below relies on. The
// products are formed in size_t: 2^31 · 2^31 still fits, so no size wraps.
void require_contract(std::span<const double> x, std::span<const double> dx, std::int32_t ndim,
                      std::int32_t mdim, std::int32_t n, std::int32_t m, std::span<double> ave,
                      std::span<double> cov, std::span<double> cor) {
  if (ndim < 0 || mdim < 0 || n > ndim || m > mdim) {
    throw std::invalid_argument("covstat: counts outside the declared dimensions");
  }
  const std::size_t data = std::size_t(ndim) * std::size_t(mdim);
  const std::size_t matrix = std::size_t(mdim) * std::size_t(mdim);
  if (x.size() < data || dx.size() < data || ave.size() < std::size_t(mdim) ||
      cov.size() < matrix || cor.size() < matrix) {
    throw std::invalid_argument("covstat: an array is shorter than its declared shape");
  }
}

}  // namespace

void covstat(std::span<const double> x, std::span<const double> dx, std::int32_t ndim,
             std::int32_t mdim, std::int32_t n, std::int32_t m, std::span<double> ave,
             std::span<double> cov, std::span<double> cor) {
  require_contract(x, dx, ndim, mdim, n, m, ave, cov, cor);
  if (m <= 0) return;  // no parameters: every pass is empty and nothing needs storage

  // Element (i, j), from 0, of an array of leading dimension `rows`.
  const std::size_t rows = std::size_t(ndim), order = std::size_t(mdim);
  const auto at = [](std::size_t i, std::size_t j, std::size_t lead) { return j * lead + i; };
  const std::size_t nn = n > 0 ? std::size_t(n) : 0, mm = std::size_t(m);

  // The weights take the declared shape of x; every element read below is written first.
  const auto w = std::make_unique_for_overwrite<double[]>(rows * order);
  const auto sw = std::make_unique_for_overwrite<double[]>(order);

  for (std::size_t j = 0; j < mm; ++j) {
    for (std::size_t i = 0; i < nn; ++i) {
      // One reciprocal squared, which can differ in the last bit from 1 / (dx · dx).
      const double r = 1.0 / dx[at(i, j, rows)];
      w[at(i, j, rows)] = r * r;
    }
  }

  for (std::size_t j = 0; j < mm; ++j) {
    double sum = 0.0;
    for (std::size_t k = 0; k < nn; ++k) sum += w[at(k, j, rows)];
    sw[j] = sum;
  }

  for (std::size_t j = 0; j < mm; ++j) {
    double sum = 0.0;
    for (std::size_t k = 0; k < nn; ++k) sum += w[at(k, j, rows)] * x[at(k, j, rows)];
    ave[j] = sum / sw[j];
  }

  for (std::size_t i = 0; i < mm; ++i) {
    for (std::size_t j = 0; j < mm; ++j) {
      double sum = 0.0;
      for (std::size_t k = 0; k < nn; ++k) {
        sum += w[at(k, j, rows)] * ((x[at(k, i, rows)] - ave[i]) * (x[at(k, j, rows)] - ave[j]));
      }
      cov[at(i, j, order)] = sum / sw[j];
    }
  }

  for (std::size_t i = 0; i < mm; ++i) {
    for (std::size_t j = 0; j < mm; ++j) {
      cor[at(i, j, order)] =
          cov[at(i, j, order)] / std::sqrt(cov[at(i, i, order)] * cov[at(j, j, order)]);
    }
  }
}

}  // namespace hydrokit::covstat
