// SPDX-License-Identifier: MIT
#pragma once

// Constants and tables of exp, log, exp10 and pow (exp_log_tables.cpp, written by
// tools/make_exp_log_tables.py). Internal to hydrokit::math.

#include "double_double.h"
#include "wide_float.h"

namespace hydrokit::math::detail {

// The relative error bounds of the fast evaluations, the scalar functions' (exp_log.cpp) and the
// array kernels' (exp_log_lanes.h): one value for both, so that a vector lane passes the rounding
// test only where the scalar bound lets it.
inline constexpr double exp_bound = 0x1p-75;  // terms: polynomial 2^-78.7, truncation 2^-83.5
inline constexpr double log_bound = 0x1p-77;  // terms: polynomial 2^-80, k ln2 2^-85
// pow's bound is exp's plus |y log x| times this, from log's error.
inline constexpr double pow_bound_per_unit = 0x1p-77;

// ln2/128 = exp_step[0] + exp_step[1] + exp_step[2] to 2^-130; the first two have 35 bits.
extern const double exp_step[3];
extern const double exp_steps_per_unit;        // 128/ln2
extern const DoubleDouble exp2_fraction[128];  // 2^(j/128)

extern const DoubleDouble log_two;  // hi of 42 bits
extern const DoubleDouble log_ten;

// log x = e ln2 + log(m): m times `factor` is near 1, and `log` is -log(factor) (for the first
// step, less ln2 from m > sqrt 2 on, where the exponent is counted one up).
struct LogStep {
  double factor;
  DoubleDouble log;
};
extern const LogStep log_first[128];   // by the 7 leading fraction bits of m
extern const LogStep log_second[129];  // by round(r * 2^13) + 64

extern const Wide wide_log_two;
extern const Wide wide_log_ten;

}  // namespace hydrokit::math::detail
