// SPDX-License-Identifier: MIT
// A station's weather as a CSV file: a header line that names the columns, then one line per day
// or hour. Columns are found by name, in any order; the fields are numbers or missing values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hydrokit/io/record_reader.h>

namespace hydrokit::refet {

/// The columns the program reads, by the names of their headers.
enum class Column : std::uint8_t {
  date,
  tmax,
  tmin,
  tmean,
  rhmax,
  rhmin,
  rhmean,
  tdew,
  ea,
  rs,
  sunshine,
  wind,
  precipitation,
};
inline constexpr std::size_t column_count = 13;

/// The header name of a column, in lower case: "tmax".
std::string_view column_name(Column column);

/// Whether two names are the same in any case of their ASCII letters.
bool same_name(std::string_view a, std::string_view b);

/// The column of a header name, in any case, with blanks around it and double quotes around
/// the name ignored.
std::optional<Column> column_named(std::string_view name);

struct FieldRules {
  /// A decimal comma in place of the point: "14,1" is 14.1 (the separator cannot then be ",").
  bool decimal_comma = false;
  /// The texts that mark a missing value besides an empty field; a number among them also marks
  /// the same number written otherwise ("-999.0" for "-999").
  std::vector<std::string> missing = {"NA", "NaN", "-999", "-9999"};
};

/// Reads a station file line by line, in constant memory.
class StationFile {
 public:
  /// Reads the header line of `input`. The separator is the first tab, ";" or "," of that line,
  /// in that order of preference. Throws io::InputError naming the input and line 1 for an
  /// input without a header, a header without a date column or with a column named twice, and
  /// for a "," separator with a decimal comma.
  StationFile(io::RecordReader& input, FieldRules rules);

  char separator() const { return separator_; }
  bool has(Column column) const { return index_[static_cast<std::size_t>(column)] >= 0; }
  /// The header names of the columns that are not read, as the header writes them.
  const std::vector<std::string>& unused() const { return unused_; }

  /// Reads the next line: false at the end of the input (blank lines are passed over). Throws
  /// io::InputError for a line with more or fewer fields than the header, or a field that is
  /// neither a number nor a missing value: the message names the input, the line, the column
  /// and the text.
  bool next();

  /// The text of the line's date field, blanks around it removed.
  std::string_view date() const { return date_; }
  /// The number in the column, as written (before any unit conversion); NaN when it is missing
  /// or the file has no such column.
  double value(Column column) const { return values_[static_cast<std::size_t>(column)]; }
  /// The line that next() read.
  std::int64_t line() const { return line_; }
  /// The column's header name as the file writes it.
  const std::string& header_name(Column column) const;

  /// Throws io::InputError naming the input, the current line and the column: "standard input,
  /// line 5, column tmax: PROBLEM".
  [[noreturn]] void reject(Column column, std::string_view problem) const;
  /// Throws io::InputError naming the input and the current line: "standard input, line 5: ...".
  [[noreturn]] void reject(std::string_view problem) const;
  /// The same for the header line: "standard input, line 1: ...".
  [[noreturn]] void reject_header(std::string_view problem) const;

 private:
  double parse(std::size_t field, Column column) const;

  io::RecordReader& input_;
  FieldRules rules_;
  std::vector<double> numeric_missing_;
  char separator_ = ',';
  std::array<int, column_count> index_{};
  std::array<std::string, column_count> header_names_{};
  std::array<double, column_count> values_{};
  std::vector<std::string> unused_;
  std::size_t field_count_ = 0;
  std::vector<std::string_view> fields_;
  std::string_view date_;
  std::int64_t line_ = 1;
};

}  // namespace hydrokit::refet
