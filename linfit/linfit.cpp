#include <cmath>

#include <hydrokit/linfit/linfit.h>

namespace hydrokit::linfit {

void linfit(std::int32_t n, std::int32_t /*nmax*/, std::span<const double> x,
            std::span<const double> y, std::span<double, 4> fit, double& r2) {
  const double points = n;

  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
  }
  const double xmean = sx / points;
  const double ymean = sy / points;
  const double d = points * sxx - sx * sx;
  const double a = (sy * sxx - sx * sxy) / d;
  const double b = (points * sxy - sx * sy) / d;

  double s = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double r = (y[i] - a) - b * x[i];
    s += r * r;
  }
  // n - 2 is formed as an integer; 64 bits keep it exact for every 32-bit n.
  const double s2 = s / static_cast<double>(std::int64_t{n} - 2);
  fit[0] = a;
  fit[1] = b;
  fit[2] = std::sqrt((s2 * sxx) / d);
  fit[3] = std::sqrt((points * s2) / d);

  double cxx = 0, cyy = 0, cxy = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double dx = x[i] - xmean;
    const double dy = y[i] - ymean;
    cxx += dx * dx;
    cyy += dy * dy;
    cxy += dx * dy;
  }
  r2 = (cxy * cxy) / (cxx * cyy);
}

}  // namespace hydrokit::linfit
