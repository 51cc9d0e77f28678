// SPDX-License-Identifier: MIT
// The layout of linfit's report, declared once: linfit writes it, movavg reads it back. Nine
// header lines, then one listing line per fitted record.
#pragma once

#include <cstddef>
#include <string_view>

#include <hydrokit/io/layout.h>

namespace hydrokit::linfit::report {

// Every label is eight characters, its blank included, so every header value starts in column 9.
consteval std::string_view label(std::string_view text) {
  if (text.size() != 8) io::layout_detail::malformed_layout("a header label of eight characters");
  return text;
}

/// A fit result (a, b, their standard errors, r^2) behind its label: an exponent field of width
/// 15, 8 significant digits, in columns 9 to 23.
consteval io::Layout<io::TextField, io::ExponentField> result_line(std::string_view text) {
  return {io::TextField{label(text)}, io::ExponentField{15, 8}};
}

/// A count behind its label: an integer field of width 7, in columns 9 to 15.
consteval io::Layout<io::TextField, io::IntegerField> count_line(std::string_view text) {
  return {io::TextField{label(text)}, io::IntegerField{7}};
}

inline constexpr io::Layout title{io::TextField{"# Y = a + b * X"}};
inline constexpr auto a_line = result_line("# a   : ");
inline constexpr auto b_line = result_line("# b   : ");
inline constexpr auto da_line = result_line("# da  : ");
inline constexpr auto db_line = result_line("# db  : ");
inline constexpr auto r2_line = result_line("# r^2 : ");
inline constexpr auto n_line = count_line("# n   : ");
inline constexpr auto n1_line = count_line("# n1  : ");
inline constexpr auto n2_line = count_line("# n2  : ");
/// The header lines before the counts: the title and the five results.
inline constexpr int lines_before_counts = 6;

/// A listing line: the truncated abscissa in an integer field of width 6, then the observed
/// value, the fitted value and the residual, each in a fixed field of width 11 with 3 decimals.
inline constexpr io::Layout listing_line{io::IntegerField{6}, io::FixedField{11, 3},
                                         io::FixedField{11, 3}, io::FixedField{11, 3}};
/// The names of the listing line's fields, for messages.
inline constexpr std::string_view listing_fields[] = {"abscissa", "observed value", "fitted value",
                                                      "residual"};

}  // namespace hydrokit::linfit::report
