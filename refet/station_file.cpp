// SPDX-License-Identifier: MIT
#include "refet/station_file.h"

#include <cmath>
#include <limits>
#include <utility>

#include <hydrokit/io/messages.h>
#include <hydrokit/io/number_text.h>

namespace hydrokit::refet {
namespace {

constexpr std::array<std::string_view, column_count> names = {
    "date", "tmax", "tmin", "tmean",    "rhmax", "rhmin",        "rhmean",
    "tdew", "ea",   "rs",   "sunshine", "wind",  "precipitation"};

constexpr double missing_value = std::numeric_limits<double>::quiet_NaN();

bool blank_or_quote(char c) {
  return c == ' ' || c == '\t' || c == '"';
}

std::string_view trim(std::string_view text) {
  // Most fields have nothing to take off.
  if (!text.empty() && !blank_or_quote(text.front()) && !blank_or_quote(text.back())) return text;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// Splits `line` at `separator` into `fields`, kept in place so that no line allocates. A field
// in double quotes may hold the separator (a station's name, "Uccle, BE"); its quotes are taken
// off by trim(), a doubled quote inside it stays as it is.
void split(std::string_view line, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  const char* const last = line.data() + line.size();
  for (const char* first = line.data();; ++first) {
    // The separator is looked for from the field's start, or from its closing quote. Blanks may
    // stand before the quote; a tab does not when it is the separator, which ends an empty field.
    const char* p = first;
    const char* lead = first;
    while (lead != last && *lead != separator && (*lead == ' ' || *lead == '\t')) ++lead;
    if (lead != last && *lead == '"') {
      // The closing quote: the next one that is not doubled.
      const std::string_view rest(first, static_cast<std::size_t>(last - first));
      std::size_t at = static_cast<std::size_t>(lead - first) + 1;
      for (;;) {
        at = rest.find('"', at);
        if (at == std::string_view::npos || at + 1 >= rest.size() || rest[at + 1] != '"') break;
        at += 2;
      }
      if (at != std::string_view::npos) p = first + at;
    }
    // Fields are short: a plain loop, not a call.
    while (p != last && *p != separator) ++p;
    fields.push_back(trim(std::string_view(first, static_cast<std::size_t>(p - first))));
    if (p == last) return;
    first = p;
  }
}

// Digits with an optional sign, point and exponent: what parse_real reads, less its NaN,
// Infinity and D exponents, which a spreadsheet never writes for a measurement.
bool decimal_text(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
      return false;
    }
  }
  return !text.empty();
}

// A number that the short-decimal scan reads whole and whose exponent, if any, is an E: the
// value parse_real gives for a text that decimal_text accepts.
bool short_decimal(std::string_view text, double& v) {
  const char* const last = text.data() + text.size();
  if (io::scan_short_decimal(text.data(), last, v) != last) return false;
  for (const char c : text) {
    if ((c | 0x20) == 'd') return false;
  }
  return true;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view column_name(Column column) {
  return names[static_cast<std::size_t>(column)];
}

std::optional<Column> column_named(std::string_view name) {
  name = trim(name);
  for (std::size_t k = 0; k < column_count; ++k) {
    if (same_name(name, names[k])) return static_cast<Column>(k);
  }
  return std::nullopt;
}

StationFile::StationFile(io::RecordReader& input, FieldRules rules)
    : input_(input), rules_(std::move(rules)) {
  index_.fill(-1);
  values_.fill(missing_value);
  for (const std::string& marker : rules_.missing) {
    double v = 0;
    if (decimal_text(marker) && io::parse_real(marker, v) == io::Parsed::ok) {
      numeric_missing_.push_back(v);
    }
  }
  std::string_view header;
  if (!input_.read_line(header))
    reject("expected a header line naming the columns, " + std::string(io::found_end_of_input));
  if (header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);  // a spreadsheet's BOM
  for (const char candidate : {'\t', ';', ','}) {
    if (header.find(candidate) != std::string_view::npos) {
      separator_ = candidate;
      break;
    }
  }
  if (rules_.decimal_comma && separator_ == ',') {
    reject(
        "the header's fields are separated by \",\", which --decimal-comma reads as the "
        "decimal sign: separate them by \";\" or a tab");
  }
  split(header, separator_, fields_);
  field_count_ = fields_.size();
  for (std::size_t k = 0; k < fields_.size(); ++k) {
    const std::optional<Column> column = column_named(fields_[k]);
    if (!column) {
      unused_.emplace_back(fields_[k]);
      continue;
    }
    const auto c = static_cast<std::size_t>(*column);
    if (index_[c] >= 0) {
      reject("the header names column " + std::string(names[c]) + " twice (as " +
             io::quote(header_names_[c]) + " and " + io::quote(fields_[k]) + ")");
    }
    index_[c] = static_cast<int>(k);
    header_names_[c] = std::string(fields_[k]);
  }
  if (!has(Column::date)) {
    reject("the header " + io::quote(header) + " has no date column");
  }
}

const std::string& StationFile::header_name(Column column) const {
  return header_names_[static_cast<std::size_t>(column)];
}

void StationFile::reject(std::string_view problem) const {
  throw io::InputError(input_.name() + ", line " + std::to_string(line_) + ": " +
                       std::string(problem));
}

void StationFile::reject_header(std::string_view problem) const {
  throw io::InputError(input_.name() + ", line 1: " + std::string(problem));
}

void StationFile::reject(Column column, std::string_view problem) const {
  reject("column " + std::string(column_name(column)) + ": " + std::string(problem));
}

bool StationFile::next() {
  std::string_view line;
  do {
    if (!input_.read_line(line)) return false;
    line_ = input_.item_line(0);
  } while (line.find_first_not_of(" \t") == std::string_view::npos);
  split(line, separator_, fields_);
  if (fields_.size() != field_count_) {
    reject(std::to_string(fields_.size()) + (fields_.size() == 1 ? " field" : " fields") +
           " where the header has " + std::to_string(field_count_) + ": " + io::quote(line));
  }
  date_ = fields_[static_cast<std::size_t>(index_[0])];
  for (std::size_t c = 1; c < column_count; ++c) {
    if (index_[c] >= 0) values_[c] = parse(static_cast<std::size_t>(index_[c]), Column(c));
  }
  return true;
}

double StationFile::parse(std::size_t field, Column column) const {
  const std::string_view text = fields_[field];
  if (text.empty()) return missing_value;
  if (double v = 0; !rules_.decimal_comma && short_decimal(text, v)) {
    for (const double marker : numeric_missing_) {
      if (v == marker) return missing_value;
    }
    return v;
  }
  std::string_view number = text;
  char buffer[64];
  bool readable = false;
  if (!rules_.decimal_comma) {
    readable = decimal_text(text);
  } else if (text.size() < sizeof buffer && text.find('.') == std::string_view::npos) {
    // "14,1" is read as "14.1"; a point in such a field is a thousands sign or a mistake.
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = text[i] == ',' ? '.' : text[i];
    number = std::string_view(buffer, text.size());
    readable = decimal_text(number);
  }
  double v = 0;
  if (readable && io::parse_real(number, v) == io::Parsed::ok && std::isfinite(v)) {
    for (const double marker : numeric_missing_) {
      if (v == marker) return missing_value;
    }
    return v;
  }
  // A marker that is a number was matched as one above; the others as they are written.
  for (const std::string& marker : rules_.missing) {
    if (text == marker) return missing_value;
  }
  std::string markers = "an empty field";
  for (const std::string& marker : rules_.missing) markers += ", " + marker;
  reject(column, std::string(rules_.decimal_comma ? "expected a number with a decimal comma"
                                                  : "expected a number") +
                     " or a missing value (" + markers + "), found " + io::quote(text));
}

}  // namespace hydrokit::refet
