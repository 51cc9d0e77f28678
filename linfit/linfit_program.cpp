// SPDX-License-Identifier: MIT
#include "linfit/linfit_program.h"

#include <cmath>
#include <limits>
#include <vector>

#include <hydrokit/linfit/linfit.h>

namespace hydrokit::linfit {

const io::Usage usage{
    "linfit", "Straight line Y = a + b * X fitted by least squares.",
    "Reads parameter.txt in the working directory (created empty when absent): a\n"
    "mode, and when the mode is 1 a second record with the first and last data\n"
    "record to fit (any other mode: all records). Reads from the input a count n,\n"
    "then one record X Y each. Writes on standard output nine header lines (a, b,\n"
    "their standard errors, r^2, n, n1, n2), then a line per fitted record: the\n"
    "truncated abscissa, the observed and the fitted value and the residual; movavg\n"
    "reads that report.\n"};
namespace {

constexpr std::int64_t most_points = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t listed_abscissa(double x) {
  // Quiet comparisons (a NaN raises no invalid flag), and the conversion only where its result
  // is in range.
  if (std::isgreater(x, -100000.0) && std::isless(x, 1000000.0)) {
    return static_cast<std::int32_t>(x);
  }
  return std::numeric_limits<std::int32_t>::min();
}

void program(io::Session& session) {
  std::int32_t mode = 0, n1 = 1, n2 = 0;
  {
    io::RecordReader parameters = session.open_parameters();
    parameters.read(mode);
    if (mode == 1) {
      parameters.read(n1, n2);
      // The fit counts its points in 32 bits.
      if (std::int64_t{n2} - n1 + 1 > most_points) {
        parameters.reject(1, "the range " + std::to_string(n1) + " to " + std::to_string(n2) +
                                 " holds more than 2147483647 records");
      }
    }
  }

  std::int32_t n = 0;
  session.input.read(n);
  if (mode != 1) n2 = n;
  for (std::int64_t i = 1; i < n1; ++i) session.input.read();
  // The range is read as it comes, not sized from n1 and n2 in advance: a range larger than
  // its input fails at the end of input, not for want of memory.
  std::vector<double> x, y;
  x.reserve(io::records_to_reserve(std::int64_t{n2} - n1 + 1));
  y.reserve(x.capacity());
  for (std::int64_t i = n1; i <= n2; ++i) {
    double xi = 0, yi = 0;
    session.input.read(xi, yi);
    x.push_back(xi);
    y.push_back(yi);
  }

  // An empty range gives the same results for every count of zero or less.
  const auto points = static_cast<std::int32_t>(x.size());
  double fit[4], r2 = 0;
  linfit(points, points, x, y, fit, r2);

  static const io::Format title("(A)"), result("(A,E15.8)"), count("(A,I7)"),
      listing("(I6,3F11.3)");
  io::RecordWriter& out = session.output;
  out.write(title, "# Y = a + b * X");
  out.write(result, "# a   : ", fit[0]);
  out.write(result, "# b   : ", fit[1]);
  out.write(result, "# da  : ", fit[2]);
  out.write(result, "# db  : ", fit[3]);
  out.write(result, "# r^2 : ", r2);
  out.write(count, "# n   : ", n);
  out.write(count, "# n1  : ", n1);
  out.write(count, "# n2  : ", n2);
  const double a = fit[0], b = fit[1];
  for (std::size_t k = 0; k < x.size(); ++k) {
    out.write(listing, listed_abscissa(x[k]), y[k], a + b * x[k], (y[k] - a) - b * x[k]);
  }
}

}  // namespace hydrokit::linfit
