/*
 * Starts the linfit program: main hands its arguments, the help text and the program function to
 * run_process and returns the resulting exit status. The fitting and the report are done by the
 * function passed in, not here.
 */
#include "linfit/linfit_program.h"

int main(int argc, char** argv) {
  static constexpr hydrokit::io::Usage usage{
      "linfit", "Straight line Y = a + b * X fitted by least squares.",
      "Reads parameter.txt in the working directory (created empty when absent): a mode,\n"
      "and when the mode is 1 a second record with the first and last data record to fit\n"
      "(any other mode: all records). Reads from the input a count n, then one record\n"
      "X Y each. Writes on standard output nine header lines (a, b, their standard\n"
      "errors, r^2, n, n1, n2), then a line per fitted record: the truncated abscissa,\n"
      "the observed and the fitted value and the residual; movavg reads that report.\n"};
  return hydrokit::io::run_process(usage, argc, argv, hydrokit::linfit::program);
}
