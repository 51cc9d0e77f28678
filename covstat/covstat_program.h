// SPDX-License-Identifier: MIT
// The covstat program: measurements with uncertainties in, their weighted statistics out.
#pragma once

#include "shell/shell.h"

namespace hydrokit::covstat {

/// Reads the counts n and m, then n data of m values followed by their m uncertainties (one
/// free-form read each), calls covstat() once and writes the report: the counts, the means, the
/// standard deviations √cov(j, j), then the covariance and correlation matrices one row per
/// record, each value a blank and an exponent field of width 20, 12 significant digits. Any number
/// of data is held, 10000 and more, in storage for the m parameters that grows as the data arrive:
/// a count beyond what the input holds fails where the input ends. More than ten parameters, which
/// a report row cannot hold, is rejected as an input error naming the line, before anything is
/// written. Storage that cannot be had ends the run as out of memory.
void program(shell::Session& session);

/// What the program says of itself under --help.
extern const shell::Usage usage;

}  // namespace hydrokit::covstat
