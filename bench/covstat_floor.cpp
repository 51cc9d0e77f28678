// SPDX-License-Identifier: MIT
// The tight floor of covstat: n, m and each datum's 2m numbers read by the exact decimal fast
// path, the routine called once, the report written with to_chars; the report of covstat on
// well-formed input with data whose uncertainties are not zero.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <hydrokit/covstat/covstat.h>

#include "bench/floor.h"

int main() {
  const floor_bench::Input input(0);
  floor_bench::Numbers in(input.text());
  const std::int32_t n = in.integer(), m = in.integer();
  in.rest_of_line();
  // Columns of n rows, left unset: each is written before it is read.
  const std::size_t ndim = n > 0 ? std::size_t(n) : 0, size = ndim * std::size_t(m > 0 ? m : 0);
  const auto x = std::make_unique_for_overwrite<double[]>(size);
  const auto dx = std::make_unique_for_overwrite<double[]>(size);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < m; ++j) x[std::size_t(j) * ndim + std::size_t(i)] = in.decimal();
    for (std::int32_t j = 0; j < m; ++j) dx[std::size_t(j) * ndim + std::size_t(i)] = in.decimal();
    in.rest_of_line();
  }
  const auto rows = static_cast<std::size_t>(n), columns = static_cast<std::size_t>(m);
  const hydrokit::covstat::WeightedStatistics s = hydrokit::covstat::covstat(
      {{x.get(), size}, rows, columns, ndim}, {{dx.get(), size}, rows, columns, ndim});
  const std::vector<double> sd = hydrokit::covstat::standard_deviations(s);
  std::string out = "--- Number of data ---\n";
  floor_bench::put_integer(out, n, 5);
  out += "\n--- Number of parameter ---\n";
  floor_bench::put_integer(out, m, 5);
  const auto row = [&](auto value) {
    for (std::int32_t j = 0; j < m; ++j) {
      out += ' ';
      floor_bench::put_exponent(out, value(j), 12, 20);
    }
    out += '\n';
  };
  out += "\n--- Average ---\n";
  const auto at = [m](std::int32_t i, std::int32_t j) { return std::size_t(j * m + i); };
  row([&](std::int32_t j) { return s.means[std::size_t(j)]; });
  out += "--- Standard deviation ---\n";
  row([&](std::int32_t j) { return sd[std::size_t(j)]; });
  out += "--- Covariance ---\n";
  for (std::int32_t i = 0; i < m; ++i) row([&](std::int32_t j) { return s.covariance[at(i, j)]; });
  out += "--- Correlation ---\n";
  for (std::int32_t i = 0; i < m; ++i) row([&](std::int32_t j) { return s.correlation[at(i, j)]; });
  floor_bench::write_all(out);
}
