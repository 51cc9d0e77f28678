// SPDX-License-Identifier: MIT
// Placeholder evaluations through the C library until the correctly rounded ones land.
#include <cmath>

#include <hydrokit/math/functions.h>

namespace hydrokit::math {

double sin(double x) {
  return std::sin(x);
}
double cos(double x) {
  return std::cos(x);
}
double tan(double x) {
  return std::tan(x);
}
double acos(double x) {
  return std::acos(x);
}

}  // namespace hydrokit::math
