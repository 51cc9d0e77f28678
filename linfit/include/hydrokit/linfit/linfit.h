// Straight-line least squares: Y = a + b * X fitted to n points.
#pragma once

#include <cstdint>
#include <span>

namespace hydrokit::linfit {

/// Fits Y = a + b * X to the points (x[i], y[i]), i = 0 to n - 1, by unweighted least squares.
/// `nmax` is the number of elements that `x` and `y` hold; it takes no part in the fit. On
/// return fit[0] = a, fit[1] = b, fit[2] = da and fit[3] = db (the standard errors of a and b),
/// and `r2` is the coefficient of determination. Each sum is a plain running sum in index
/// order. Nothing is checked: degenerate input (n <= 2, equal abscissae or ordinates) gives
/// what IEEE arithmetic gives, NaN or infinities; for n <= 0 no element of x or y is read.
void linfit(std::int32_t n, std::int32_t nmax, std::span<const double> x, std::span<const double> y,
            std::span<double, 4> fit, double& r2);

}  // namespace hydrokit::linfit
