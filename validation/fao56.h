// SPDX-License-Identifier: MIT
// FAO-56's examples recomputed, by key: "Ex18/Rnl", "Ex19/ETo#2" (the second printed value of
// that symbol in the example), as validation/fao56_examples.csv lists them.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace hydrokit::validation::fao56 {

using Values = std::map<std::string, double>;

/// Every printed result from the examples' raw inputs, at full precision.
Values raw();

/// The operands a line prints beside its result ("Rns=17.00;Rnl=3.71"), by symbol.
using Printed = std::map<std::string, double>;

/// The result of the line's formula for `symbol` from the printed, rounded operands, as FAO-56
/// computed it by hand; nothing when the line prints no operands of a formula known here.
std::optional<double> from_printed(const std::string& symbol, const Printed& operands);

/// The printed values that neither the raw inputs nor the printed intermediates give: why.
std::map<std::string, std::string> misprints();

}  // namespace hydrokit::validation::fao56
