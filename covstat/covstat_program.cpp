#include "covstat/covstat_program.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <hydrokit/covstat/covstat.h>

namespace hydrokit::covstat {

namespace {

// The fixed capacity: rows of the data arrays (more when more data come) and parameters, which
// is what one record of "(10(1x,E20.12))" holds.
constexpr std::int32_t kData = 10000;
constexpr std::int32_t kParameters = 10;

void write_row(io::RecordWriter& output, std::span<const double> values) {
  static const io::Format row("(10(1x,E20.12))");
  const std::vector<io::Item> items(values.begin(), values.end());
  output.write(row, std::span<const io::Item>(items));
}

}  // namespace

void program(io::Session& session) {
  static const io::Format text("(A)");
  static const io::Format count("(I5)");

  std::int32_t n = 0, m = 0;
  session.input.read(n, m);
  if (m > kParameters) {
    session.input.reject(1, "the number of parameters, " + std::to_string(m) + ", is above the " +
                                std::to_string(kParameters) + " that a report row holds");
  }

  // Column-major by the declared shape, as the routine addresses them. Only rows 1..n of
  // columns 1..m are ever read, so the rest is left unset: a huge n then costs address space,
  // not memory, until its data come.
  const std::int32_t ndim = std::max(n, kData), mdim = kParameters;
  const std::size_t rows = std::size_t(ndim), size = rows * std::size_t(mdim);
  const auto x = std::make_unique_for_overwrite<double[]>(size);
  const auto dx = std::make_unique_for_overwrite<double[]>(size);

  const std::size_t data = n > 0 ? std::size_t(n) : 0, used = m > 0 ? std::size_t(m) : 0;
  std::array<double, 2 * kParameters> datum{};
  for (std::size_t i = 0; i < data; ++i) {
    // The m values, then their m uncertainties; with no parameters the read skips a record.
    session.input.read(std::span<double>(datum.data(), 2 * used));
    for (std::size_t j = 0; j < used; ++j) {
      x[j * rows + i] = datum[j];
      dx[j * rows + i] = datum[used + j];
    }
  }

  std::array<double, kParameters> ave{};
  std::array<double, kParameters * kParameters> cov{}, cor{};
  covstat(std::span<const double>(x.get(), size), std::span<const double>(dx.get(), size), ndim,
          mdim, n, m, ave, cov, cor);

  std::array<double, kParameters> values{};
  const auto row_of = [&](const std::array<double, kParameters * kParameters>& matrix,
                          std::size_t i) {
    for (std::size_t j = 0; j < used; ++j) values[j] = matrix[j * kParameters + i];
    return std::span<const double>(values.data(), used);
  };

  session.output.write(text, "--- Number of data ---");
  session.output.write(count, n);
  session.output.write(text, "--- Number of parameter ---");
  session.output.write(count, m);
  session.output.write(text, "--- Average ---");
  write_row(session.output, std::span<const double>(ave.data(), used));
  session.output.write(text, "--- Standard deviation ---");
  for (std::size_t j = 0; j < used; ++j) values[j] = std::sqrt(cov[j * kParameters + j]);
  write_row(session.output, std::span<const double>(values.data(), used));
  session.output.write(text, "--- Covariance ---");
  for (std::size_t i = 0; i < used; ++i) write_row(session.output, row_of(cov, i));
  session.output.write(text, "--- Correlation ---");
  for (std::size_t i = 0; i < used; ++i) write_row(session.output, row_of(cor, i));
}

}  // namespace hydrokit::covstat
