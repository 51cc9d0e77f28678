// SPDX-License-Identifier: MIT
#include "movavg/movavg_program.h"

#include <iterator>
#include <string>
#include <vector>

#include <hydrokit/movavg/running_mean.h>

#include "linfit/report_layout.h"
#include "program_support/reserved_storage.h"
#include "threads/threads.h"

namespace hydrokit::movavg {

namespace {

const shell::Option options[] = {
    {"--window", "YEARS", "the window: YEARS whole years of 365 records"},
    {"--parameters", "FILE", "read FILE in place of parameter.txt"},
    shell::strict_option,
};

// The label with which a count line of linfit's report begins.
template <class Layout>
constexpr std::string_view label_of(const Layout& layout) {
  return std::get<0>(layout.fields()).text;
}

// Input that is not a linfit report is refused at its first line without the report's label.
void require_label(const io::RecordReader& input, std::string_view text, std::string_view label) {
  if (text.substr(0, label.size()) == label) return;
  // The columns as read, without the blanks that pad a short record.
  const std::string_view shown = text.substr(0, text.find_last_not_of(' ') + 1);
  input.reject(0, "not a linfit report: expected a line that begins with " + io::quote(label) +
                      ", found " + io::quote(shown));
}

// Why a window of `years` is refused.
std::string window_problem(std::int32_t years) {
  return "a window of " + std::to_string(years) + " years: it must be from 1 to " +
         std::to_string(most_years) + " years of " + std::to_string(records_a_year) + " records";
}

// The window that --window gives, or 0 when it gives none.
std::size_t window_option(const shell::Session& session) {
  const shell::GivenOption* given = session.option("--window");
  if (!given) return 0;
  if (session.option("--parameters")) {
    throw shell::UsageError("--parameters names a file that --window leaves unread; give one");
  }
  const std::int32_t years = shell::integer_value("--window", given->value);
  const std::size_t window = window_of_years(years);
  if (window == 0) throw shell::UsageError("--window: " + window_problem(years));
  return window;
}

// A listing field that linfit could not write in its columns, a value too wide, is asterisks:
// the failure to read it names the field.
[[noreturn]] void explain_listing_failure(const io::RecordReader& input, const io::InputError& e) {
  const std::string_view found = e.found();
  const bool asterisks = !found.empty() && found.find_first_not_of('*') == std::string_view::npos;
  if (!asterisks || e.item() >= std::size(linfit::report::listing_fields)) throw e;
  input.reject(e.item(), "the " + std::string(linfit::report::listing_fields[e.item()]) + " is " +
                             io::quote(found) + ": the linfit listing overflowed its column");
}

}  // namespace

const shell::Usage usage{
    "movavg", "Trailing running mean of the residuals of a linfit report.",
    "Reads a linfit report from the input; the window, in whole years of 365\n"
    "records, comes from --window or else from parameter.txt in the working\n"
    "directory (created empty when absent), read after the report. Writes on\n"
    "standard output a line per record: the record number and the residual, and\n"
    "once the window is full the trailing mean and the residual less the mean.\n",
    options};

void program(shell::Session& session) {
  std::size_t window = window_option(session);
  std::string window_from = window != 0 ? "--window " + session.option("--window")->value : "";
  io::RecordReader& input = session.input;
  namespace report = linfit::report;
  // The title and the five results are passed over unexamined; the counts' labels tell a
  // linfit report from other input.
  for (int line = 1; line <= report::lines_before_counts; ++line) input.read();
  std::int32_t n = 0, n1 = 0, n2 = 0;
  input.read(report::n_line, n);  // the count of the fitted series, not needed here
  require_label(input, input.columns_read(), label_of(report::n_line));
  input.read(report::n1_line, n1);
  require_label(input, input.columns_read(), label_of(report::n1_line));
  input.read(report::n2_line, n2);
  require_label(input, input.columns_read(), label_of(report::n2_line));

  std::vector<double> residuals;
  residuals.reserve(program_support::records_to_reserve(std::int64_t{n2} - n1 + 1, sizeof(double)));
  for (std::int64_t i = n1; i <= n2; ++i) {
    std::int32_t abscissa = 0;
    double observed = 0, fitted = 0, residual = 0;
    try {
      input.read(linfit::report::listing_line, abscissa, observed, fitted, residual);
    } catch (const io::InputError& e) {
      explain_listing_failure(input, e);
    }
    residuals.push_back(residual);
  }

  if (window == 0) {
    io::RecordReader parameters = session.open_parameters();
    std::int32_t years = 0;
    shell::read_parameters(parameters,
                           "the window in whole years of 365 records on line 1; or use "
                           "--window YEARS",
                           [&] { parameters.read(years); });
    window = window_of_years(years);
    if (window == 0) parameters.reject(0, window_problem(years));
    window_from = parameters.name() + ", line " + std::to_string(parameters.item_line(0));
  }
  // (An empty listing, which linfit noted, has no record to give a mean.)
  if (window > residuals.size() && !residuals.empty()) {
    session.irregular(window_from + ": a window of " + std::to_string(window) +
                          " records is longer than the " + std::to_string(residuals.size()) +
                          " records listed",
                      "no record has a mean");
  }

  std::vector<double> means(residuals.size() >= window ? residuals.size() - window + 1 : 0);
  running_mean(residuals, window, means,
               useful_threads(means.size(), window, threads::cpus_to_use()));

  // Record k of the listing (from 0) has a full window from k = window - 1 on. Its line holds
  // the record number in an integer field of width 6, then the residual and, with a full window,
  // the mean and the residual less the mean, each in a fixed field of width 11 with 3 decimals.
  static constexpr io::IntegerField record_field{6};
  static constexpr io::FixedField value_field{11, 3};
  static constexpr io::Layout short_line{record_field, value_field};
  static constexpr io::Layout line{record_field, value_field, value_field, value_field};
  for (std::size_t k = 0; k < residuals.size(); ++k) {
    const auto record = static_cast<std::int32_t>(n1 + static_cast<std::int64_t>(k));
    const double x = residuals[k];
    if (k + 1 < window) {
      session.output.write(short_line, record, x);
    } else {
      const double z = means[k + 1 - window];
      session.output.write(line, record, x, z, x - z);
    }
  }
}

}  // namespace hydrokit::movavg
