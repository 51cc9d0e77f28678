// SPDX-License-Identifier: MIT
#include "covstat/covstat_program.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <hydrokit/covstat/covstat.h>

#include "program_support/reserved_storage.h"

namespace hydrokit::covstat {

const shell::Usage usage{
    "covstat", "Weighted statistics of data whose values carry uncertainties.",
    "Reads the number of data n and of parameters m (at most 10), then for each\n"
    "datum its m values and their m uncertainties. Writes on standard output the\n"
    "inverse-variance weighted mean and standard deviation of each parameter, the\n"
    "covariance matrix and the correlation matrix. Reads no other file.\n"};

namespace {

// The parameters that one report row holds.
constexpr std::int32_t kParameters = 10;

// The data as they are read, a datum's m values and m uncertainties to a row, with room made as
// data arrive: for `first_rows` rows at the first datum, then for twice the rows held each
// time, up to the count announced.
class Rows {
 public:
  Rows(std::size_t width, std::size_t first_rows, std::size_t most_rows)
      : width_(width), first_rows_(first_rows), most_rows_(most_rows) {}

  /// Room for the next datum's values.
  std::span<double> next() {
    if (rows_ == room_) grow();
    return {data_.get() + rows_++ * width_, width_};
  }
  /// The values of the data read.
  std::span<const double> values() const { return {data_.get(), rows_ * width_}; }

 private:
  void grow() {
    const std::size_t rows = std::min(most_rows_, std::max(first_rows_, 2 * room_));
    // Left unset: only the rows of data read are ever read back.
    auto data = std::make_unique_for_overwrite<double[]>(rows * width_);
    std::copy_n(data_.get(), rows_ * width_, data.get());
    data_ = std::move(data);
    room_ = rows;
  }

  std::size_t width_, first_rows_, most_rows_;
  std::size_t rows_ = 0, room_ = 0;
  std::unique_ptr<double[]> data_;
};

// A report row holds one cell a parameter: a blank, then an exponent field of width 20, 12
// significant digits.
constexpr io::Layout cell{io::Blanks{1}, io::ExponentField{20, 12}};
constexpr io::Layout count{io::IntegerField{5}};

// The report's headings, each a record of its own. Declared here, not built in the calls that
// write them: clang 14 cannot emit a layout of text built in place (its code generator fails).
constexpr io::Layout data_heading{io::TextField{"--- Number of data ---"}};
constexpr io::Layout parameters_heading{io::TextField{"--- Number of parameter ---"}};
constexpr io::Layout average_heading{io::TextField{"--- Average ---"}};
constexpr io::Layout deviation_heading{io::TextField{"--- Standard deviation ---"}};
constexpr io::Layout covariance_heading{io::TextField{"--- Covariance ---"}};
constexpr io::Layout correlation_heading{io::TextField{"--- Correlation ---"}};

}  // namespace

void program(shell::Session& session) {
  std::int32_t n = 0, m = 0;
  session.input.read(n, m);
  if (m > kParameters) {
    session.input.reject(1, "the number of parameters, " + std::to_string(m) + ", is above the " +
                                std::to_string(kParameters) + " that a report row holds");
  }

  const std::size_t data = n > 0 ? std::size_t(n) : 0, used = m > 0 ? std::size_t(m) : 0;
  // The rows announced are held from the start as far as reserved storage goes.
  const std::size_t width = 2 * used;
  Rows rows(
      width,
      std::max<std::size_t>(1, program_support::records_to_reserve(n, width * sizeof(double))),
      data);
  std::array<double, 0> none{};
  for (std::size_t i = 0; i < data; ++i) {
    // The m values, then their m uncertainties; with no parameters the read skips a record, and
    // there is nothing to hold, however many data.
    session.input.read(used > 0 ? rows.next() : std::span<double>(none));
  }

  // Datum k's value of parameter j at k * width + j, its uncertainty m places further.
  const std::span<const double> table = rows.values();
  const WeightedStatistics statistics =
      covstat(Strided{table, data, used, width, 1},
              Strided{table.empty() ? table : table.subspan(used), data, used, width, 1});
  const std::vector<double> deviations = standard_deviations(statistics);

  std::array<double, kParameters> values{};
  const auto row_of = [&](const std::vector<double>& matrix, std::size_t i) {
    for (std::size_t j = 0; j < used; ++j) values[j] = matrix[j * used + i];
    return std::span<const double>(values.data(), used);
  };

  io::RecordWriter& out = session.output;
  out.write(data_heading);
  out.write(count, n);
  out.write(parameters_heading);
  out.write(count, m);
  out.write(average_heading);
  out.write_row(cell, statistics.means);
  out.write(deviation_heading);
  out.write_row(cell, deviations);
  out.write(covariance_heading);
  for (std::size_t i = 0; i < used; ++i) out.write_row(cell, row_of(statistics.covariance, i));
  out.write(correlation_heading);
  for (std::size_t i = 0; i < used; ++i) out.write_row(cell, row_of(statistics.correlation, i));
}

}  // namespace hydrokit::covstat
