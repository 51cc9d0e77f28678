// SPDX-License-Identifier: MIT
#pragma once

/// Reference evapotranspiration: FAO-56 Penman-Monteith, ASCE standardized and the low-data
/// methods, with every intermediate quantity they use.
namespace hydrokit::refet {}
