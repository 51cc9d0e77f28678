// SPDX-License-Identifier: MIT
// Straight-line least squares: Y = a + b * X fitted to a series of points.
//
// A call that breaks a routine's contract throws std::invalid_argument, as for every routine of
// the toolkit (README, "The libraries": the policy for calls outside the contract).
#pragma once

#include <span>

namespace hydrokit::linfit {

/// A straight line Y = a + b * X fitted by least squares.
struct LineFit {
  double a = 0;   ///< intercept
  double b = 0;   ///< slope
  double da = 0;  ///< standard error of a
  double db = 0;  ///< standard error of b
  double r2 = 0;  ///< coefficient of determination
};

/// Fits Y = a + b * X to the points (x[i], y[i]) by unweighted least squares. The contract: x
/// and y hold the same number of points. Each sum is a plain running sum in index order.
/// Nothing else is checked: degenerate input (fewer than three points, equal abscissae or
/// ordinates) gives what IEEE arithmetic gives, NaN or infinities.
LineFit linfit(std::span<const double> x, std::span<const double> y);

/// The value a + b * x of the line at x.
double fitted(const LineFit& line, double x);

/// The residual (y - a) - b * x of the point (x, y) from the line.
double residual(const LineFit& line, double x, double y);

}  // namespace hydrokit::linfit
