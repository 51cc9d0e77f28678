// SPDX-License-Identifier: MIT
// Placeholder evaluations through the C library until the correctly rounded ones land.
#include <cmath>

#include <hydrokit/math/functions.h>

namespace hydrokit::math {

double exp(double x) {
  return std::exp(x);
}
double log(double x) {
  return std::log(x);
}
double exp10(double x) {
  return std::pow(10.0, x);
}
double pow(double x, double y) {
  return std::pow(x, y);
}

}  // namespace hydrokit::math
