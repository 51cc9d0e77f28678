// SPDX-License-Identifier: MIT
// The movavg program: the residuals of a linfit report smoothed by a trailing mean of whole years.
#pragma once

#include "shell/shell.h"

namespace hydrokit::movavg {

/// Reads a linfit report from standard input: passes over its first six lines, reads n, n1 and
/// n2 from the seven-column fields of lines 7 to 9, then the listing lines of records n1 to n2,
/// keeping each residual. The window is 365 * years records, `years` given by --window or else
/// read from parameter.txt (or the file that --parameters names) after the report. Writes one line
/// per record: the record number and its residual, and once the window is full also the trailing
/// mean and the residual less the mean. Any range is held that memory allows; a `years` below 1 or
/// beyond 32 bits of records is rejected before anything is written.
void program(shell::Session& session);

/// What the program says of itself under --help.
extern const shell::Usage usage;

}  // namespace hydrokit::movavg
