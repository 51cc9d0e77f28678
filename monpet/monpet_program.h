// SPDX-License-Identifier: MIT
// The monpet program: a year's precipitation and monthly temperatures from standard input, its
// potential evapotranspiration and effective precipitation on standard output.
#pragma once

#include "shell/shell.h"

namespace hydrokit::monpet {

/// Reads the precipitation P (mm per year), then twelve monthly records of label, mean
/// temperature, adjustment factor and number of days, each one free-form read; labels are not
/// used. Writes, after all reading, four summary lines (P, evapotranspiration, effective
/// precipitation in mm per year and in m/s) and one table line per month: its number, first
/// and last day, evapotranspiration (mm) and running sum. A day count that takes the table's
/// day counters past 32 bits is rejected as an input error naming its line.
void program(shell::Session& session);

/// What the program says of itself under --help.
extern const shell::Usage usage;

}  // namespace hydrokit::monpet
