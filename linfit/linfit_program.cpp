// SPDX-License-Identifier: MIT
#include "linfit/linfit_program.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <hydrokit/linfit/linfit.h>

#include "linfit/report_layout.h"
#include "program_support/reserved_storage.h"

namespace hydrokit::linfit {

namespace {

const shell::Option options[] = {
    {"--range", "N1 N2", "fit data records N1 to N2 (the first is 1)"},
    {"--all", "", "fit every data record"},
    {"--parameters", "FILE", "read FILE in place of parameter.txt"},
    shell::strict_option,
};

constexpr std::string_view selects_none = "every result is NaN and no record is listed";

constexpr std::int64_t most_points = std::numeric_limits<std::int32_t>::max();

constexpr std::string_view must_hold =
    "1, then n1 n2 on line 2 to fit records n1 to n2, or 0 to fit all; or use --range N1 N2 "
    "or --all";

}  // namespace

const shell::Usage usage{
    "linfit", "Straight line Y = a + b * X fitted by least squares.",
    "Reads from the input a count n, then one record X Y each, and fits the data\n"
    "records that --range or --all select; with neither, parameter.txt in the\n"
    "working directory (created empty when absent) selects them: a mode, and when\n"
    "the mode is 1 a second record with the first and last data record to fit (any\n"
    "other mode: all records). Writes on standard output nine header lines (a, b,\n"
    "their standard errors, r^2, n, n1, n2), then a line per fitted record: the\n"
    "truncated abscissa, the observed and the fitted value and the residual; movavg\n"
    "reads that report.\n",
    options};

std::int32_t listed_abscissa(double x) {
  // Quiet comparisons (a NaN raises no invalid flag), and the conversion only where its result
  // is in range.
  if (std::isgreater(x, -100000.0) && std::isless(x, 1000000.0)) {
    return static_cast<std::int32_t>(x);
  }
  return std::numeric_limits<std::int32_t>::min();
}

void program(shell::Session& session) {
  const auto* range = session.option("--range");
  const bool all = session.option("--all") != nullptr;
  if (range && all) throw shell::UsageError("--range and --all select in two ways; give one");
  if ((range || all) && session.option("--parameters")) {
    throw shell::UsageError(std::string("--parameters names a file that ") +
                            (range ? "--range" : "--all") + " leaves unread; give one");
  }
  std::int32_t mode = 0, n1 = 1, n2 = 0;
  if (range) {
    mode = 1;
    n1 = shell::integer_value("--range", range->value);
    n2 = shell::integer_value("--range", range->further_values.at(0));
    if (std::int64_t{n2} - n1 + 1 > most_points) {
      throw shell::UsageError("--range " + std::to_string(n1) + " " + std::to_string(n2) +
                              " holds more than 2147483647 records");
    }
    if (n2 < n1) {
      session.irregular(
          "--range " + std::to_string(n1) + " " + std::to_string(n2) + " selects no record",
          selects_none);
    }
  } else if (!all) {
    io::RecordReader parameters = session.open_parameters();
    shell::read_parameters(parameters, must_hold, [&] {
      parameters.read(mode);
      if (mode == 1) parameters.read(n1, n2);
    });
    // A range holds at most the records that 32-bit record numbers count.
    if (mode == 1 && std::int64_t{n2} - n1 + 1 > most_points) {
      parameters.reject(1, "the range " + std::to_string(n1) + " to " + std::to_string(n2) +
                               " holds more than 2147483647 records");
    }
    if (mode == 1 && n2 < n1) {
      session.irregular(parameters.name() + ", line " + std::to_string(parameters.item_line(0)) +
                            ": the range " + std::to_string(n1) + " to " + std::to_string(n2) +
                            " selects no record",
                        selects_none);
    }
  }

  std::int32_t n = 0;
  session.input.read(n);
  if (mode != 1) {
    n2 = n;
    if (n < 1) {
      session.irregular(session.input.name() + ", line " +
                            std::to_string(session.input.item_line(0)) + ": a count of " +
                            std::to_string(n) + " selects no record",
                        selects_none);
    }
  }
  // A data record holds its x and y; what follows them on the record is not read.
  session.input.follow({.one_record = true, .nothing_after = false}, session.strict);
  for (std::int64_t i = 1; i < n1; ++i) session.input.read();
  // Room for the range that n1 and n2 announce, as far as reserved storage goes: a range far
  // larger than its input fails at the end of input, not for want of memory.
  std::vector<double> x, y;
  x.reserve(program_support::records_to_reserve(std::int64_t{n2} - n1 + 1, 2 * sizeof(double)));
  y.reserve(x.capacity());
  for (std::int64_t i = n1; i <= n2; ++i) {
    double xi = 0, yi = 0;
    session.input.read(xi, yi);
    x.push_back(xi);
    y.push_back(yi);
  }

  // An empty range gives the same results for every count of zero or less.
  const LineFit line = linfit(x, y);

  io::RecordWriter& out = session.output;
  out.write(report::title);
  out.write(report::a_line, line.a);
  out.write(report::b_line, line.b);
  out.write(report::da_line, line.da);
  out.write(report::db_line, line.db);
  out.write(report::r2_line, line.r2);
  out.write(report::n_line, n);
  out.write(report::n1_line, n1);
  out.write(report::n2_line, n2);
  for (std::size_t k = 0; k < x.size(); ++k) {
    out.write(report::listing_line, listed_abscissa(x[k]), y[k], fitted(line, x[k]),
              residual(line, x[k], y[k]));
  }
}

}  // namespace hydrokit::linfit
