/*
 * Hands the usage text of movavg and the function that does its work to run_process, together with
 * the command line, and returns the result as the process's exit status.
 */
#include "movavg/movavg_program.h"

int main(int argc, char** argv) {
  static constexpr hydrokit::io::Usage usage{
      "movavg", "Trailing running mean of the residuals of a linfit report.",
      "Reads a linfit report from the input, then parameter.txt in the working directory\n"
      "(created empty when absent): the window in whole years of 365 records. Writes on\n"
      "standard output a line per record: the record number and the residual, and once\n"
      "the window is full the trailing mean and the residual less the mean.\n"};
  return hydrokit::io::run_process(usage, argc, argv, hydrokit::movavg::program);
}
