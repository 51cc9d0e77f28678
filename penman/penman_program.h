// SPDX-License-Identifier: MIT
// The penman program: a site's constants and daily weather in, one report line per day out.
#pragma once

#include "shell/shell.h"

namespace hydrokit::penman {

/// Reads the run record (albedo, evapotranspiration factor k, latitude, wind measurement
/// height, number of days), then for each day year, month, day, T, RH, sunshine, wind and
/// precipitation. Writes per day the date, its ordinal day, et() times k and the running total of
/// that, the precipitation and its running total, each line before the next day is read. A
/// month outside 1 to 13, or a day that takes the ordinal day past 32 bits, ends the run as an
/// input error naming the line.
void program(shell::Session& session);

/// What the program says of itself under --help.
extern const shell::Usage usage;

}  // namespace hydrokit::penman
