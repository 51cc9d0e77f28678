/*
 * Hands the command line, the help text and the yearday program to run_process, whose result
 * becomes the exit status of the process.
 */
#include "calendar/yearday_program.h"

int main(int argc, char** argv) {
  static constexpr hydrokit::io::Usage usage{
      "yearday", "Ordinal day of the year of a calendar date.",
      "Reads three integers, year, month (1 to 12, or 13 for the end of the year) and day,\n"
      "and writes the ordinal day of the date in its year on standard output, zero-filled\n"
      "to three digits (061 for 1 March of a leap year). Reads no other file.\n"};
  return hydrokit::io::run_process(usage, argc, argv, hydrokit::calendar::program);
}
