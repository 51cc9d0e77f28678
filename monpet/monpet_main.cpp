/*
 * Hands the usage text, the command line and hydrokit::monpet::program to run_process and returns
 * its result as the exit status. The reading, computing and writing of the report are all left to
 * that function.
 */
#include "monpet/monpet_program.h"

int main(int argc, char** argv) {
  static constexpr hydrokit::io::Usage usage{
      "monpet", "Monthly potential evapotranspiration and effective precipitation of a year.",
      "Reads the year's precipitation (mm), then twelve monthly records: a label, the mean\n"
      "temperature (C), the adjustment factor for day length and the number of days.\n"
      "Writes on standard output the year's precipitation, evapotranspiration and\n"
      "effective precipitation in mm/yr and m/s, then a line a month: the days it spans,\n"
      "its potential evapotranspiration (mm) and the running sum. Reads no other file.\n"};
  return hydrokit::io::run_process(usage, argc, argv, hydrokit::monpet::program);
}
