// SPDX-License-Identifier: MIT
// The reference evapotranspiration routines in the extension hydrokit._hydrokit (as
// refet_<routine>); hydrokit/refet.py gives them their signatures and documentation.
#pragma once

#include <pybind11/pybind11.h>

namespace hydrokit::python {

/// Adds the refet_* functions to the module.
void register_refet(pybind11::module_& m);

}  // namespace hydrokit::python
