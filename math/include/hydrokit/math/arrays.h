// SPDX-License-Identifier: MIT
#pragma once

/// The correctly rounded functions of <hydrokit/math/functions.h> element by element over arrays:
/// out[i] = f(x[i]). Each element has the same bits as the scalar function gives it, on every
/// machine: where the processor has vector units (AVX2 with FMA, AVX-512), the elements are
/// evaluated several at a time, and an element whose rounding the vector evaluation cannot decide
/// is finished by the scalar function. The vector unit is chosen once, at the first call. The
/// floating-point flags raised are those that the scalar function raises on the same elements.
///
/// The output takes its size from the input: a call whose spans differ in size throws
/// std::invalid_argument naming the function and the argument, before anything is read or
/// written. `out` may be the input itself (in place); other overlaps leave `out` unspecified.
#include <span>

namespace hydrokit::math {

void exp(std::span<const double> x, std::span<double> out);
void log(std::span<const double> x, std::span<double> out);
void exp10(std::span<const double> x, std::span<double> out);
/// out[i] = pow(x[i], y[i]).
void pow(std::span<const double> x, std::span<const double> y, std::span<double> out);
/// out[i] = pow(x[i], y): one exponent for every base.
void pow(std::span<const double> x, double y, std::span<double> out);

void sin(std::span<const double> x, std::span<double> out);
void cos(std::span<const double> x, std::span<double> out);
void tan(std::span<const double> x, std::span<double> out);
void acos(std::span<const double> x, std::span<double> out);

}  // namespace hydrokit::math
