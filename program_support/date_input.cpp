// SPDX-License-Identifier: MIT
#include "program_support/date_input.h"

#include <string>

namespace hydrokit::calendar {

void reject_undefined_doy(const io::RecordReader& input, std::size_t year_item, std::int32_t month,
                          std::int32_t day) {
  // The caller has already found the date undefined, so a month within 1 to 13 leaves only the day
  // to blame.
  if (month < 1 || month > 13) {
    input.reject(year_item + 1, "month " + std::to_string(month) + " is outside 1 to 13");
  }
  // With year_item 0, the day is item 2.
  input.reject(year_item + 2,
               "day " + std::to_string(day) + " takes the day of the year past 2147483647");
}

}  // namespace hydrokit::calendar
