// SPDX-License-Identifier: MIT
// FAO-56's own arithmetic on its printed, rounded intermediates, and its misprints.
#include <cmath>
#include <functional>

#include "validation/fao56.h"

namespace hydrokit::validation::fao56 {

// Recomputes one quantity of a worked example from the operands printed beside it, so the result
// carries their rounding instead of full precision. A table pairs each symbol with the operands it
// needs and a deferred formula; the scan returns the first entry that matches the symbol and has
// its operands present. Only one step is taken: a missing operand is not derived from other
// entries. The separate misprints() table holds explanations as text and plays no part in the
// arithmetic.
std::optional<double> from_printed(const std::string& symbol, const Printed& in) {
  // Guards at(): a formula runs only once its whole operand list has been found in the input.
  auto has = [&](std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (!in.contains(name)) return false;
    }
    return true;
  };
  auto at = [&](const char* name) { return in.at(name); };
  // Each formula as the example's line writes it, over the operands the line prints.
  struct Formula {
    const char* symbol;
    // The list does not own its strings' array, which lives only as long as the formulas table, so
    // a Formula must not be copied out of this function.
    std::initializer_list<const char*> operands;
    // Deferred because building the table must not look up operands that this example lacks.
    std::function<double()> value;
  };
  // Order decides where a symbol has several entries: with RHmax, RHmin and RHmean all present, ea
  // comes from the max/min pair.
  const Formula formulas[] = {
      {"gamma", {"P"}, [&] { return 0.665e-3 * at("P"); }},
      {"es", {"e0(Tmax)", "e0(Tmin)"}, [&] { return (at("e0(Tmax)") + at("e0(Tmin)")) / 2; }},
      {"ea",
       {"e0(Tmin)", "e0(Tmax)", "RHmax", "RHmin"},
       [&] {
         // Humidity is in percent and pairs crosswise, Tmin with RHmax: pressures 2 and 4 with 80
         // and 50 give (1.6 + 2.0) / 2 = 1.8.
         return (at("e0(Tmin)") * at("RHmax") / 100 + at("e0(Tmax)") * at("RHmin") / 100) / 2;
       }},
      {"ea",
       {"e0(Tmin)", "e0(Tmax)", "RHmean"},
       [&] { return at("RHmean") / 100 * (at("e0(Tmax)") + at("e0(Tmin)")) / 2; }},
      {"es-ea", {"es", "ea"}, [&] { return at("es") - at("ea"); }},
      {"Rs", {"Rs/Ra", "Ra"}, [&] { return at("Rs/Ra") * at("Ra"); }},
      {"Rs",
       {"as", "bs", "n/N", "Ra"},
       [&] { return (at("as") + at("bs") * at("n/N")) * at("Ra"); }},
      {"Rs/Ra", {"as", "bs", "n", "N"}, [&] { return at("as") + at("bs") * at("n") / at("N"); }},
      {"n/N", {"n", "N"}, [&] { return at("n") / at("N"); }},
      {"Rso", {"z", "Ra"}, [&] { return (0.75 + 2e-5 * at("z")) * at("Ra"); }},
      {"Rs/Rso", {"Rs", "Rso"}, [&] { return at("Rs") / at("Rso"); }},
      {"Rns", {"Rs"}, [&] { return 0.77 * at("Rs"); }},
      {"f_cd", {"Rs/Rso"}, [&] { return 1.35 * at("Rs/Rso") - 0.35; }},
      {"sigmaT4_mean",
       {"sigmaTmax4", "sigmaTmin4"},
       [&] { return (at("sigmaTmax4") + at("sigmaTmin4")) / 2; }},
      {"Rnl",
       {"sigmaTmax4", "sigmaTmin4", "f_ea", "f_cd"},
       [&] { return (at("sigmaTmax4") + at("sigmaTmin4")) / 2 * at("f_ea") * at("f_cd"); }},
      {"Rnl",
       {"sigmaT4_mean", "f_ea", "f_cd"},
       [&] { return at("sigmaT4_mean") * at("f_ea") * at("f_cd"); }},
      {"Rn", {"Rns", "Rnl"}, [&] { return at("Rns") - at("Rnl"); }},
      {"Rn-G", {"Rn", "G"}, [&] { return at("Rn") - at("G"); }},
      {"0.408(Rn-G)", {"Rn-G"}, [&] { return 0.408 * at("Rn-G"); }},
      {"w_rad",
       {"Delta", "gamma", "1+0.34u2"},
       [&] { return at("Delta") / (at("Delta") + at("gamma") * at("1+0.34u2")); }},
      {"w_aero",
       {"Delta", "gamma", "1+0.34u2"},
       [&] { return at("gamma") / (at("Delta") + at("gamma") * at("1+0.34u2")); }},
      {"ETo_rad", {"0.408(Rn-G)", "w_rad"}, [&] { return at("0.408(Rn-G)") * at("w_rad"); }},
      {"ETo_aero",
       {"k_aero", "es-ea", "w_aero"},
       [&] { return at("k_aero") * at("es-ea") * at("w_aero"); }},
      {"ETo", {"ETo_rad", "ETo_aero"}, [&] { return at("ETo_rad") + at("ETo_aero"); }},
      {"Ra_mm", {"Ra"}, [&] { return 0.408 * at("Ra"); }},
      {"Rs_mm", {"Rs"}, [&] { return 0.408 * at("Rs"); }},
      {"Rnl_mm", {"Rnl"}, [&] { return 0.408 * at("Rnl"); }},
      {"Rn_mm", {"Rn"}, [&] { return 0.408 * at("Rn"); }},
      {"G_mm", {"G"}, [&] { return 0.408 * at("G"); }},
  };
  for (const Formula& f : formulas) {
    // Missing operands do not end the search, since a later entry may have the same symbol.
    if (symbol == f.symbol && has(f.operands)) return f.value();
  }
  // Covers both an unknown symbol and a known one with incomplete operands; the caller cannot tell
  // them apart.
  return std::nullopt;
}

// Keys join example and symbol with a slash, and must be unique because the map keeps one entry
// per key.
std::map<std::string, std::string> misprints() {
  return {
      {"Ex16/phi", "the sign: 13.73 deg N is +0.24 rad, as Example 7 prints (+0.240)"},
      {"Ex19/ETo_aero",
       "eq. 53 with the printed Delta, gamma, T, u2 and es-ea gives 0.018, not 0.01; the hour's "
       "ETo (0.00) holds: -0.013 + 0.018 = 0.005"},
  };
}

}  // namespace hydrokit::validation::fao56
