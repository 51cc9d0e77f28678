// SPDX-License-Identifier: MIT
#pragma once

// The two evaluations behind sin, cos, tan and acos, apart so that the tests can measure each.
// Internal to hydrokit::math.
//
// The fast one works in double-double with a proven bound on its relative error and returns
// its double only when every value within that bound rounds to it; the accurate one works with
// 416-bit fixed-point numbers and decides the rest. Both take |x| for sin, cos and tan (finite,
// not tiny): the functions apply the sign.

#include "double_double.h"

namespace hydrokit::math::detail {

enum class Trig { sin, cos, tan };

/// true, and f(ax) with a relative error below 2^-85 (2^-84 for tan) in *approximation, unless
/// ax is within 2^-30 of a multiple of pi/2.
bool fast_trig_approximation(Trig f, double ax, DoubleDouble* approximation);
/// true, and the correctly rounded value of f(ax) in *result, when the fast evaluation decides.
bool fast_trig(Trig f, double ax, double* result);
/// The correctly rounded value of f(ax).
double accurate_trig(Trig f, double ax);

/// For -1 < x < 1: true, and acos(x) correctly rounded in *result, when the fast evaluation
/// decides; *approximation is its double-double value either way.
bool fast_acos(double x, double* result, DoubleDouble* approximation);
/// acos(x) correctly rounded, from an approximation good to some 70 bits.
double accurate_acos(double x, DoubleDouble approximation);

}  // namespace hydrokit::math::detail
