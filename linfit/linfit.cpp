// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <hydrokit/linfit/linfit.h>

namespace hydrokit::linfit {

LineFit linfit(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) {
    throw std::invalid_argument("linfit: argument 'y' holds " + std::to_string(y.size()) +
                                " points, not the " + std::to_string(x.size()) + " of x");
  }
  const std::size_t n = x.size();
  const auto points = static_cast<double>(n);

  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  const double xmean = sx / points;
  const double ymean = sy / points;
  // The determinant of the normal equations. For (1,2), (2,4), (3,6) the sums are sx 6, sy 12, sxy
  // 28, sxx 14, so d = 42 - 36 = 6, a = (168 - 168) / 6 = 0 and b = (84 - 72) / 6 = 2.
  const double d = points * sxx - sx * sx;
  LineFit line;
  line.a = (sy * sxx - sx * sxy) / d;
  line.b = (points * sxy - sx * sy) / d;

  double s = 0;
  // A second pass, because residuals need the finished a and b; calling residual() keeps the
  // grouping the same as in the report's last column.
  for (std::size_t i = 0; i < n; ++i) {
    const double r = residual(line, x[i], y[i]);
    s += r * r;
  }
  // n - 2 is formed as an integer, exact and negative for fewer than two points.
  const double s2 = s / static_cast<double>(static_cast<std::int64_t>(n) - 2);
  line.da = std::sqrt((s2 * sxx) / d);
  line.db = std::sqrt((points * s2) / d);

  double cxx = 0, cyy = 0, cxy = 0;
  // Sums about the means need a third pass. Equal ordinates leave cyy and cxy at zero, so r2
  // becomes 0 / 0, a NaN.
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x[i] - xmean;
    const double dy = y[i] - ymean;
    cxx += dx * dx;
    cyy += dy * dy;
    cxy += dx * dy;
  }
  line.r2 = (cxy * cxy) / (cxx * cyy);
  return line;
}

double fitted(const LineFit& line, double x) {
  return line.a + line.b * x;
}

double residual(const LineFit& line, double x, double y) {
  return (y - line.a) - line.b * x;
}

}  // namespace hydrokit::linfit
