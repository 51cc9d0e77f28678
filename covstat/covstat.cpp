// SPDX-License-Identifier: MIT
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include <hydrokit/covstat/covstat.h>

namespace hydrokit::covstat {

namespace {

[[noreturn]] void reject(const char* argument, const std::string& problem) {
  throw std::invalid_argument(std::string("covstat: argument '") + argument + "' " + problem);
}

// A view whose every element (i, j) lies within its values. The product is never formed, so no
// size wraps.
void require_view(const char* argument, const ColumnMajor& view) {
  if (view.columns == 0) return;
  if (view.leading < view.rows) {
    reject(argument, "has a leading dimension of " + std::to_string(view.leading) +
                         ", less than its " + std::to_string(view.rows) + " rows");
  }
  if (view.rows == 0) return;
  const std::size_t size = view.values.size();
  if (view.rows > size || view.columns - 1 > (size - view.rows) / view.leading) {
    reject(argument, "holds " + std::to_string(size) + " values, fewer than its " +
                         std::to_string(view.columns) + " columns of leading dimension " +
                         std::to_string(view.leading) + " take");
  }
}

}  // namespace

WeightedStatistics covstat(const ColumnMajor& x, const ColumnMajor& dx) {
  if (dx.rows != x.rows || dx.columns != x.columns) {
    reject("dx", "has " + std::to_string(dx.rows) + " rows and " + std::to_string(dx.columns) +
                     " columns, not the " + std::to_string(x.rows) + " and " +
                     std::to_string(x.columns) + " of x");
  }
  require_view("x", x);
  require_view("dx", dx);

  const std::size_t nn = x.rows, mm = x.columns;
  WeightedStatistics out{std::vector<double>(mm), std::vector<double>(mm * mm),
                         std::vector<double>(mm * mm)};
  if (mm == 0) return out;  // no parameters: every pass is empty and nothing needs storage

  const auto at = [](std::size_t i, std::size_t j, std::size_t lead) { return j * lead + i; };
  std::vector<double>& ave = out.means;
  std::vector<double>& cov = out.covariance;
  std::vector<double>& cor = out.correlation;

  // The weights, n × m; every element read below is written first.
  const auto w = std::make_unique_for_overwrite<double[]>(nn * mm);
  const auto sw = std::make_unique_for_overwrite<double[]>(mm);

  for (std::size_t j = 0; j < mm; ++j) {
    for (std::size_t i = 0; i < nn; ++i) {
      // One reciprocal squared, which can differ in the last bit from 1 / (dx · dx).
      const double r = 1.0 / dx.values[at(i, j, dx.leading)];
      w[at(i, j, nn)] = r * r;
    }
  }

  for (std::size_t j = 0; j < mm; ++j) {
    double sum = 0.0;
    for (std::size_t k = 0; k < nn; ++k) sum += w[at(k, j, nn)];
    sw[j] = sum;
  }

  for (std::size_t j = 0; j < mm; ++j) {
    double sum = 0.0;
    for (std::size_t k = 0; k < nn; ++k) sum += w[at(k, j, nn)] * x.values[at(k, j, x.leading)];
    ave[j] = sum / sw[j];
  }

  for (std::size_t i = 0; i < mm; ++i) {
    for (std::size_t j = 0; j < mm; ++j) {
      double sum = 0.0;
      for (std::size_t k = 0; k < nn; ++k) {
        sum += w[at(k, j, nn)] * ((x.values[at(k, i, x.leading)] - ave[i]) *
                                  (x.values[at(k, j, x.leading)] - ave[j]));
      }
      cov[at(i, j, mm)] = sum / sw[j];
    }
  }

  for (std::size_t i = 0; i < mm; ++i) {
    for (std::size_t j = 0; j < mm; ++j) {
      cor[at(i, j, mm)] = cov[at(i, j, mm)] / std::sqrt(cov[at(i, i, mm)] * cov[at(j, j, mm)]);
    }
  }
  return out;
}

std::vector<double> standard_deviations(const WeightedStatistics& statistics) {
  const std::size_t m = statistics.means.size();
  std::vector<double> sd(m);
  for (std::size_t j = 0; j < m; ++j) sd[j] = std::sqrt(statistics.covariance[j * m + j]);
  return sd;
}

}  // namespace hydrokit::covstat
