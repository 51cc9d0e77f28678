// SPDX-License-Identifier: MIT
#pragma once

/// Reference evapotranspiration: FAO-56 Penman-Monteith, ASCE standardized and the low-data
/// methods, with every intermediate quantity they use.
namespace hydrokit::refet {

/// P [kPa], atmospheric pressure at elevation z [m] above sea level (FAO-56 eq. 7).
double atmospheric_pressure(double z);

}  // namespace hydrokit::refet
