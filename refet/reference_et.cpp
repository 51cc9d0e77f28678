// SPDX-License-Identifier: MIT
#include <hydrokit/math/functions.h>
#include <hydrokit/refet/reference_et.h>

namespace hydrokit::refet {

double atmospheric_pressure(double z) {
  return 101.3 * math::pow((293 - 0.0065 * z) / 293, 5.26);
}

}  // namespace hydrokit::refet
