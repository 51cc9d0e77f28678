// SPDX-License-Identifier: MIT
// The units of a station file's columns: FAO-56's by default, others when declared, each
// converted by one stated formula; and the physical range of each quantity, which catches a
// column in units other than the ones it is read in.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "refet/station_file.h"

namespace hydrokit::refet {

/// A unit that a column may be given in, and how its values become the column's FAO-56 unit.
struct Unit {
  std::string_view name;     ///< as --units names it and the output's header echoes it: "F"
  std::string_view formula;  ///< the conversion as evaluated, in the value v: "(v - 32) / 1.8"
  double (*convert)(double v);
};

/// The unit of each column for one run, FAO-56's unless declared otherwise.
class ColumnUnits {
 public:
  /// FAO-56's units for daily data, or, with `hourly`, for hourly data (radiation per hour).
  explicit ColumnUnits(bool hourly);

  /// Declares units from a --units list, "tmax=F,wind=km/h". Returns an empty text, or what is
  /// wrong with the list (a column that takes no unit, a unit it does not take), for a usage
  /// error.
  std::string declare(std::string_view list);

  const Unit& of(Column column) const { return *units_[static_cast<std::size_t>(column)]; }
  bool declared(Column column) const { return declared_[static_cast<std::size_t>(column)]; }

  /// The value in the column's FAO-56 unit.
  double convert(Column column, double v) const { return of(column).convert(v); }

  /// Whether converted value `v` lies within the physical range of its column.
  bool in_range(Column column, double v) const {
    const auto c = static_cast<std::size_t>(column);
    return v >= low_[c] && v <= high_[c];
  }

  /// What a value outside the physical range of its column says, or an empty text when it is
  /// within it (or NaN). `v` is converted; `written` is the value as the file writes it.
  std::string out_of_range(Column column, double v, double written) const;

  /// The units the run reads in, for the output's header comment, and the formula of each
  /// declared one: "tmax=F (v - 32) / 1.8; wind=km/h v / 3.6".
  std::string declared_text() const;

  /// The units that --units takes for each column, for --help and messages: "tmax: C, F, K".
  static std::string accepted(Column column, bool hourly);

 private:
  bool hourly_;
  std::array<const Unit*, column_count> units_{};
  std::array<bool, column_count> declared_{};
  std::array<double, column_count> low_{}, high_{};
};

}  // namespace hydrokit::refet
