// SPDX-License-Identifier: MIT
#include "movavg/movavg_program.h"

#include <iterator>
#include <string>
#include <vector>

#include <hydrokit/movavg/running_mean.h>

#include "threads/threads.h"

namespace hydrokit::movavg {

namespace {

const io::Option options[] = {
    {"--window", "YEARS", "the window: YEARS whole years of 365 records"},
    {"--parameters", "FILE", "read FILE in place of parameter.txt"},
};

// Why a window of `years` is refused.
std::string window_problem(std::int32_t years) {
  return "a window of " + std::to_string(years) + " years: it must be from 1 to " +
         std::to_string(most_years) + " years of " + std::to_string(records_a_year) + " records";
}

// The window that --window gives, or 0 when it gives none.
std::size_t window_option(const io::Session& session) {
  const io::GivenOption* given = session.option("--window");
  if (!given) return 0;
  if (session.option("--parameters")) {
    throw io::UsageError("--parameters names a file that --window leaves unread; give one");
  }
  const std::int32_t years = io::integer_value("--window", given->value);
  const std::size_t window = window_of_years(years);
  if (window == 0) throw io::UsageError("--window: " + window_problem(years));
  return window;
}

std::int32_t read_header_value(io::RecordReader& input) {
  // The header writes its counts right-aligned in columns 9 to 15, behind an eight-character
  // label. All seven columns are read, so that a value that fills them keeps its first digit.
  static const io::Format field("(8x,I7)");
  std::int32_t value = 0;
  std::int32_t* const items[] = {&value};
  input.read(field, std::span<std::int32_t* const>(items));
  return value;
}

// A listing field that linfit could not write in its columns, a value too wide, is asterisks.
// A field that fills its columns, asterisks or digits, runs into the one before it, so the text
// that the free-form read cannot take is the end of the failing item's field followed by whole
// fields. Cut into those fields, it shows which one overflowed: the failure then names it,
// instead of the text that is not a number. Any other failure stays as it is.
[[noreturn]] void explain_listing_failure(const io::RecordReader& input, const io::InputError& e) {
  static constexpr struct {
    const char* name;
    std::size_t width;  // of the field in the listing, "(I6,3F11.3)"
  } fields[] = {{"abscissa", 6}, {"observed value", 11}, {"fitted value", 11}, {"residual", 11}};
  constexpr std::size_t count = std::size(fields);
  const std::string_view found = e.found();
  std::size_t field = e.item();
  if (field >= count || found.find('*') == std::string_view::npos) throw e;
  // The whole fields after the first piece, which is at most the item's own field.
  std::size_t whole = 0;
  while (found.size() > fields[field].width + whole * fields[1].width) ++whole;
  if (whole * fields[1].width >= found.size()) throw e;  // no piece is left for the item itself
  std::size_t begin = 0, end = found.size() - whole * fields[1].width;
  while (found.substr(begin, end - begin).find_first_not_of('*') != std::string_view::npos ||
         end - begin < fields[field].width) {
    if (end == found.size() || ++field == count) throw e;
    begin = end;
    end += fields[field].width;
  }
  input.reject(e.item(), std::string("the ") + fields[field].name + " is " +
                             io::quote(found.substr(begin, end - begin)) +
                             ": the linfit listing overflowed its column");
}

}  // namespace

const io::Usage usage{
    "movavg", "Trailing running mean of the residuals of a linfit report.",
    "Reads a linfit report from the input; the window, in whole years of 365\n"
    "records, comes from --window or else from parameter.txt in the working\n"
    "directory (created empty when absent), read after the report. Writes on\n"
    "standard output a line per record: the record number and the residual, and\n"
    "once the window is full the trailing mean and the residual less the mean.\n",
    options};

void program(io::Session& session) {
  std::size_t window = window_option(session);
  io::RecordReader& input = session.input;
  for (int line = 1; line <= 6; ++line) input.read();
  read_header_value(input);  // n: the count of the fitted series, not needed here
  const std::int32_t n1 = read_header_value(input);
  const std::int32_t n2 = read_header_value(input);

  std::vector<double> residuals;
  residuals.reserve(io::records_to_reserve(std::int64_t{n2} - n1 + 1));
  for (std::int64_t i = n1; i <= n2; ++i) {
    std::int32_t abscissa = 0;
    double observed = 0, fitted = 0, residual = 0;
    try {
      input.read(abscissa, observed, fitted, residual);
    } catch (const io::InputError& e) {
      explain_listing_failure(input, e);
    }
    residuals.push_back(residual);
  }

  if (window == 0) {
    io::RecordReader parameters = session.open_parameters();
    std::int32_t years = 0;
    io::read_parameters(parameters,
                        "the window in whole years of 365 records on line 1; or use "
                        "--window YEARS",
                        [&] { parameters.read(years); });
    window = window_of_years(years);
    if (window == 0) parameters.reject(0, window_problem(years));
  }

  std::vector<double> means(residuals.size() >= window ? residuals.size() - window + 1 : 0);
  running_mean(residuals, window, means,
               useful_threads(means.size(), window, threads::cpus_to_use()));

  // Record k of the listing (from 0) has a full window from k = window - 1 on.
  static const io::Format line("(I6,3F11.3)");
  for (std::size_t k = 0; k < residuals.size(); ++k) {
    const auto record = static_cast<std::int32_t>(n1 + static_cast<std::int64_t>(k));
    const double x = residuals[k];
    if (k + 1 < window) {
      session.output.write(line, record, x);
    } else {
      const double z = means[k + 1 - window];
      session.output.write(line, record, x, z, x - z);
    }
  }
}

}  // namespace hydrokit::movavg
