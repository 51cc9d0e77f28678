// SPDX-License-Identifier: MIT
// The linfit program: a straight line fitted to a range of (X, Y) records, with its listing.
#pragma once

#include <cstdint>

#include "shell/shell.h"

namespace hydrokit::linfit {

/// Takes the selection from --range N1 N2 or --all, or else reads it from parameter.txt (or the
/// file that --parameters names; first record `mode`; when it is exactly 1, the second record
/// gives the first and last data record n1, n2) and closes it; then reads the count n and
/// the data records (x, y) of the range from standard input, skipping the records before n1.
/// Writes the report of linfit/report_layout.h: nine header lines (a, b, da, db, r^2, then n,
/// n1, n2) and one listing line per record of the range: truncated abscissa, ordinate, fitted
/// value, residual.
/// The range is held whole in memory, as long as it may be; one of more than 2147483647 records
/// is rejected as an input error of parameter.txt.
void program(shell::Session& session);

/// What the program says of itself under --help.
extern const shell::Usage usage;

/// The abscissa as the first field of a listing line shows it: truncated toward zero when the
/// result fits the six columns of that field, otherwise (NaN, infinities, integer parts beyond
/// -99999 to 999999) a value too wide for them, which the field shows as asterisks. Raises no
/// floating-point flag.
std::int32_t listed_abscissa(double x);

}  // namespace hydrokit::linfit
