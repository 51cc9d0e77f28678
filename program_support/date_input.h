// SPDX-License-Identifier: MIT
// Dates read from input, checked where doy() is not defined for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/io/record_reader.h>

namespace hydrokit::calendar {

/// Rejects, as an input error of `input`, a date of its last read for which doy() is not
/// defined: a month outside 1 to 13, or a day that takes the ordinal day past 32 bits. `year_item`
/// is the position of the year in that read; month and day follow it.
[[noreturn]] void reject_undefined_doy(const io::RecordReader& input, std::size_t year_item,
                                       std::int32_t month, std::int32_t day);

/// doy() of a date of `input`'s last read, the date checked on the way: one for which doy() is
/// not defined is rejected as reject_undefined_doy() says.
inline std::int32_t doy_of_read(const io::RecordReader& input, std::size_t year_item,
                                std::int32_t year, std::int32_t month, std::int32_t day) {
  // 0 is the ordinal day of a date before 1 January as well as of a date not defined.
  const std::int32_t j = doy(year, month, day);
  if (j == 0 && !doy_defined(year, month, day)) [[unlikely]]
    reject_undefined_doy(input, year_item, month, day);
  return j;
}

}  // namespace hydrokit::calendar
