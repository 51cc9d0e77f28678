/*
 * Hands the command line to run_process together with the usage text and the program function that
 * does the work, and returns what run_process returns as the exit status.
 */
#include "covstat/covstat_program.h"

int main(int argc, char** argv) {
  static constexpr hydrokit::io::Usage usage{
      "covstat", "Weighted statistics of data whose values carry uncertainties.",
      "Reads the number of data n and of parameters m (at most 10), then for each datum its\n"
      "m values and their m uncertainties. Writes on standard output the inverse-variance\n"
      "weighted mean and standard deviation of each parameter, the covariance matrix and\n"
      "the correlation matrix. Reads no other file.\n"};
  return hydrokit::io::run_process(usage, argc, argv, hydrokit::covstat::program);
}
