// SPDX-License-Identifier: MIT
// Dates read from input, checked where doy() is not defined for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include <hydrokit/io/record_reader.h>

namespace hydrokit::calendar {

/// Rejects, as an input error of `input`, a date of its last read for which doy() is not
/// defined: a month outside 1 to 13, or a day that takes the ordinal day past 32 bits. `year_item`
/// is the position of the year in that read; month and day follow it.
void require_doy_defined(const io::RecordReader& input, std::size_t year_item, std::int32_t year,
                         std::int32_t month, std::int32_t day);

}  // namespace hydrokit::calendar
