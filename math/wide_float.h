// SPDX-License-Identifier: MIT
#pragma once

// The accurate path of exp and log: binary floating point with a 256-bit significand (limbs.h),
// for the few arguments whose double-double evaluation is too close to a rounding boundary to
// decide. Internal to hydrokit::math. Every operation truncates, so each has a relative error
// below 2^-254; the callers bound the sum of these.

#include <cstdint>

#include "limbs.h"

namespace hydrokit::math::detail {

/// (negative ? -1 : 1) * 0.limb[7] limb[6] ... limb[0] (base 2^32) * 2^exponent, normalized (the
/// top bit of limb[7] set) unless it is zero (every limb zero).
struct Wide {
  static constexpr int limbs = 8;
  Limbs<limbs> limb;
  int exponent;
  bool negative;
};

Wide wide_from(double v);  // exact, for finite v
Wide add(const Wide& a, const Wide& b);
Wide subtract(const Wide& a, Wide b);
Wide multiply(const Wide& a, const Wide& b);
Wide divide(const Wide& a, std::uint32_t d);
Wide scaled(Wide a, int power_of_two);  // a * 2^power_of_two, exact
double approximate(const Wide& a);      // a to within about 2^-60 relative (not rounded)

/// exp(t) for |t| < 2^11, relative error below 2^-228.
Wide exp_wide(const Wide& t);
/// log(x) for finite x > 0, from a guess y0 = y0_hi + y0_lo within 2^-60 of it: absolute error
/// below 2^-227, so relative error below 2^-174 (|log x| >= 2^-53 for x != 1).
Wide log_wide(double x, double y0_hi, double y0_lo);

/// The double nearest to w, for a value known as w within relative error 2^-error_bits, with
/// what limbs.h's round_to_double tells of a nearby midpoint.
Rounded round_to_double(const Wide& w, int error_bits);

/// How many evaluations took the accurate path, in every thread together (for measurements).
std::uint64_t accurate_evaluations();
void count_accurate_evaluation();

}  // namespace hydrokit::math::detail
