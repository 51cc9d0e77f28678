// SPDX-License-Identifier: MIT
// The yearday program: one date from standard input, its ordinal day on standard output.
#pragma once

#include "shell/shell.h"

namespace hydrokit::calendar {

/// Reads year, month and day free-form and writes doy() in an integer field of width 3, at least
/// 3 digits. A month outside 1 to 13,
/// or a day that takes the sum past 32 bits, is rejected as an input error naming the value.
void program(shell::Session& session);

/// What the program says of itself under --help.
extern const shell::Usage usage;

}  // namespace hydrokit::calendar
