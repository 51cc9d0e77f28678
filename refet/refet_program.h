// SPDX-License-Identifier: MIT
// The refet program: a station's CSV file of daily or hourly weather in, reference
// evapotranspiration out, a CSV line per line read or per dekad, month or year.
#pragma once

#include "shell/shell.h"

namespace hydrokit::refet {

/// Reads the options (the site, the method, units, missing values, the output), then the
/// station file from the session's input: its header, then each line, written out as soon as it
/// is read. Bad options are an shell::UsageError, bad input an io::InputError naming the line, the
/// column and the text; the lines written before stay written. A note names the separator and
/// the columns not read, another counts the lines read, estimated and left empty.
void program(shell::Session& session);

/// What the program says of itself under --help, its options included.
extern const shell::Usage usage;

}  // namespace hydrokit::refet
