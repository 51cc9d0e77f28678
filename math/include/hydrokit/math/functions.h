// SPDX-License-Identifier: MIT
#pragma once

/// Correctly rounded elementary functions: each returns the double nearest to the exact value of
/// the function at its argument (round to nearest, ties to even), for every double argument. The
/// bits are therefore the same on every IEEE machine, whatever its C library, compiler or FMA,
/// and the same in every year. Special values (±0, ±Inf, NaN) follow the C library's rules.
/// Every routine of the toolkit evaluates these in place of <cmath>'s.
namespace hydrokit::math {

double exp(double x);
double log(double x);
/// 10^x: what pow(10, x) is, without its second argument.
double exp10(double x);
double pow(double x, double y);

double sin(double x);
double cos(double x);
double tan(double x);
double acos(double x);

}  // namespace hydrokit::math
