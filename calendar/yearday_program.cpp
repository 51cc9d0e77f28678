// SPDX-License-Identifier: MIT
#include "calendar/yearday_program.h"

#include "program_support/date_input.h"

namespace hydrokit::calendar {

const shell::Usage usage{
    "yearday", "Ordinal day of the year of a calendar date.",
    "Reads three integers, year, month (1 to 12, or 13 for the end of the year) and\n"
    "day, and writes the ordinal day of the date in its year on standard output,\n"
    "zero-filled to three digits (061 for 1 March of a leap year). Reads no other\n"
    "file.\n"};

void program(shell::Session& session) {
  // The ordinal day in an integer field of width 3, at least 3 digits.
  static constexpr io::Layout ordinal_day{io::IntegerField{3, 3}};
  std::int32_t year = 0, month = 0, day = 0;
  session.input.read(year, month, day);
  session.output.write(ordinal_day, doy_of_read(session.input, 0, year, month, day));
}

}  // namespace hydrokit::calendar
