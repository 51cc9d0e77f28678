/*
 * Passes the help text, the command line and hydrokit::penman::program to run_process, and returns
 * its result as the exit status. The reading, computing and writing of each day happen in program;
 * nothing is parsed or computed here.
 */
#include "penman/penman_program.h"

int main(int argc, char** argv) {
  static constexpr hydrokit::io::Usage usage{
      "penman", "Daily evapotranspiration by the Penman combination equation.",
      "Reads a site record (albedo, evapotranspiration factor, latitude in degrees north,\n"
      "height of the wind measurement in m, number of days), then one record a day: year,\n"
      "month, day, air temperature (C), relative humidity (%), sunshine (h), wind speed\n"
      "(m/s) and precipitation (mm). Writes one line a day on standard output, before the\n"
      "next day is read: date, ordinal day, evapotranspiration times the factor and its\n"
      "running total (mm), precipitation and its running total (mm). Reads no other file.\n"};
  return hydrokit::io::run_process(usage, argc, argv, hydrokit::penman::program);
}
