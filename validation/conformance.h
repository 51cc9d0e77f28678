// SPDX-License-Identifier: MIT
// The conformance suite: the toolkit's routines and programs against published numbers (FAO-56's
// examples and Annex 2 tables, NIST's Statistical Reference Datasets, the Gregorian calendar).
// Each check says where the number was published, what was printed, what the toolkit computes
// and how far they agree; docs/validation.md is these checks written out (validation_report).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hydrokit::validation {

struct Check {
  std::string suite;      ///< "FAO-56 examples", "NIST StRD Norris", ...
  std::string name;       ///< what is checked, e.g. "Ex18 Rnl, net longwave radiation (Eq. 39)"
  std::string source;     ///< publication and page
  std::string published;  ///< the value as printed
  std::string computed;   ///< the toolkit's value
  std::string agreement;  ///< how they agree, or why they need not
  bool pass = false;
};

/// Every printed number of FAO-56 Examples 2-20, from each example's raw inputs (files in
/// `data`, this folder).
std::vector<Check> fao56_examples(const std::filesystem::path& data);

/// FAO-56 Annex 2 Tables 2.1-2.4, 2.8 and 2.9 recomputed at their printed decimals.
std::vector<Check> fao56_tables(const std::filesystem::path& data);

/// NIST StRD Norris through linfit's routine and through the linfit program's report (`linfit`
/// the program's path).
std::vector<Check> nist_norris(const std::filesystem::path& data, const std::string& linfit);

/// NIST StRD univariate sets through covstat's routine with equal uncertainties.
std::vector<Check> nist_univariate(const std::filesystem::path& data);

/// The proleptic Gregorian calendar through calendar::doy().
std::vector<Check> gregorian_calendar();

/// Every check, in the order above.
std::vector<Check> all(const std::filesystem::path& data, const std::string& linfit);

/// The checks as docs/validation.md.
std::string markdown(const std::vector<Check>& checks);

}  // namespace hydrokit::validation
