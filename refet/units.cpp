// SPDX-License-Identifier: MIT
#include "refet/units.h"

#include <charconv>
#include <span>
#include <vector>

#include <hydrokit/io/record_reader.h>

namespace hydrokit::refet {
namespace {

// Each conversion is the one operation (or two) its formula text shows, evaluated as written.
constexpr Unit celsius{"C", "v", [](double v) { return v; }};
// The formula text is what declared_text() prints, so text and function must change together. 212
// gives 180 / 1.8 = 100.
constexpr Unit fahrenheit{"F", "(v - 32) / 1.8", [](double v) { return (v - 32) / 1.8; }};
constexpr Unit kelvin{"K", "v - 273.15", [](double v) { return v - 273.15; }};
constexpr Unit percent{"%", "v", [](double v) { return v; }};
constexpr Unit kilopascal{"kPa", "v", [](double v) { return v; }};
constexpr Unit hectopascal{"hPa", "v / 10", [](double v) { return v / 10; }};
// Equal in size to hPa, but a unit of its own, so that messages and the output echo the name that
// was declared.
constexpr Unit millibar{"mbar", "v / 10", [](double v) { return v / 10; }};
constexpr Unit megajoule_day{"MJ/m2/d", "v", [](double v) { return v; }};
// A watt is a joule per second: over the 86400 seconds of a day, 1 W/m2 adds up to 0.0864 MJ/m2.
// 250 W/m2 is thus 21.6 MJ/m2/d.
constexpr Unit watt_day{"W/m2", "v * 0.0864", [](double v) { return v * 0.0864; }};
constexpr Unit langley_day{"ly/d", "v * 0.041868", [](double v) { return v * 0.041868; }};
constexpr Unit megajoule_hour{"MJ/m2/h", "v", [](double v) { return v; }};
// Shares its name with the daily unit but covers 3600 seconds, so 500 W/m2 gives 1.8 MJ/m2/h. The
// two never meet in one list; units_of() picks the list by hourly.
constexpr Unit watt_hour{"W/m2", "v * 0.0036", [](double v) { return v * 0.0036; }};
constexpr Unit langley_hour{"ly/h", "v * 0.041868", [](double v) { return v * 0.041868; }};
constexpr Unit hours{"h", "v", [](double v) { return v; }};
constexpr Unit metre_second{"m/s", "v", [](double v) { return v; }};
constexpr Unit kilometre_hour{"km/h", "v / 3.6", [](double v) { return v / 3.6; }};
constexpr Unit mile_hour{"mph", "v * 0.44704", [](double v) { return v * 0.44704; }};
// A knot is one nautical mile, 1852 m, per hour of 3600 s.
constexpr Unit knot{"knots", "v * 1852 / 3600", [](double v) { return v * 1852 / 3600; }};
constexpr Unit millimetre{"mm", "v", [](double v) { return v; }};
constexpr Unit inch{"in", "v * 25.4", [](double v) { return v * 25.4; }};

// Order matters in these lists: the first entry is the FAO-56 unit, which the constructor takes as
// the default and out_of_range() prints after the bounds. The entries after it are the
// alternatives a message suggests.
constexpr const Unit* temperature[] = {&celsius, &fahrenheit, &kelvin};
constexpr const Unit* humidity[] = {&percent};
constexpr const Unit* pressure[] = {&kilopascal, &hectopascal, &millibar};
constexpr const Unit* radiation_day[] = {&megajoule_day, &watt_day, &langley_day};
constexpr const Unit* radiation_hour[] = {&megajoule_hour, &watt_hour, &langley_hour};
constexpr const Unit* duration[] = {&hours};
constexpr const Unit* speed[] = {&metre_second, &kilometre_hour, &mile_hour, &knot};
constexpr const Unit* depth[] = {&millimetre, &inch};

// Other spellings of the units' names, in any case.
constexpr std::pair<std::string_view, std::string_view> aliases[] = {
    {"degC", "C"},
    {"\xC2\xB0"
     "C",
     "C"},
    {"degF", "F"},
    {"\xC2\xB0"
     "F",
     "F"},
    {"mb", "mbar"},
    {"kn", "knots"},
    {"kt", "knots"},
    {"knot", "knots"},
    {"MJ/m2", "MJ/m2/d"},
    {"ly", "ly/d"},
    {"langley", "ly/d"},
    {"W/m^2", "W/m2"},
    {"MJ/m2/day", "MJ/m2/d"},
    {"ly/day", "ly/d"},
    {"kph", "km/h"},
    {"percent", "%"},
    {"hours", "h"},
    {"inch", "in"},
};
// The same for hourly data, where radiation is per hour.
constexpr std::pair<std::string_view, std::string_view> hourly_aliases[] = {
    {"MJ/m2", "MJ/m2/h"},      {"ly", "ly/h"},      {"langley", "ly/h"},
    {"MJ/m2/hour", "MJ/m2/h"}, {"ly/hour", "ly/h"},
};

// The units a column may take, the default first. The span views constant arrays of static
// lifetime, so it and its pointers stay valid. For date it is empty, and front() must not be
// called on it.
std::span<const Unit* const> units_of(Column column, bool hourly) {
  switch (column) {
    case Column::tmax:
    case Column::tmin:
    case Column::tmean:
    case Column::tdew:
      return temperature;
    case Column::rhmax:
    case Column::rhmin:
    case Column::rhmean:
      return humidity;
    case Column::ea:
      return pressure;
    case Column::rs:
      // Naming the span type on one branch gives the expression a type both arrays convert to, so
      // the two lists need not be of equal length.
      return hourly ? std::span<const Unit* const>(radiation_hour) : radiation_day;
    case Column::sunshine:
      return duration;
    case Column::wind:
      return speed;
    case Column::precipitation:
      return depth;
    // Listed in place of a default label, so that a compiler that warns of unhandled enumerators
    // can point out a Column added later.
    case Column::date:
      break;
  }
  return {};
}

// Both bounds belong to the range, and they are compared with converted values, not with those the
// file writes.
struct Range {
  double low, high;
};

// The physical range of each quantity in its FAO-56 unit: beyond the extremes ever measured at
// the surface, so that only a value in other units or a mistake falls outside.
Range range_of(Column column, bool hourly) {
  switch (column) {
    case Column::tmax:
    case Column::tmin:
    case Column::tmean:
    case Column::tdew:
      return {-90, 60};
    case Column::rhmax:
    case Column::rhmin:
    case Column::rhmean:
      return {0, 100};
    case Column::ea:
      return {0, 20};
    case Column::rs:
      return hourly ? Range{0, 5} : Range{0, 50};
    case Column::sunshine:
      // Hours of sunshine cannot exceed the length of the period: 1 in an hour, 24 in a day.
      return hourly ? Range{0, 1} : Range{0, 24};
    case Column::wind:
      return {0, 75};
    case Column::precipitation:
      return hourly ? Range{0, 500} : Range{0, 2000};
    case Column::date:
      break;
  }
  return {0, 0};
}

// Without a precision, to_chars writes the fewest digits that read back as the same double, so 300
// prints as "300" and not "300.000000". The longest such text of a double has 24 characters, which
// fits the buffer.
std::string shortest(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

}  // namespace

// The loop starts at 1 because column 0 is date, which has no units. Its pointer stays null, so
// of() and convert() must not be called for date. The bounds are copied into arrays so that
// in_range() needs no switch for each value.
ColumnUnits::ColumnUnits(bool hourly) : hourly_(hourly) {
  for (std::size_t c = 1; c < column_count; ++c) {
    units_[c] = units_of(Column(c), hourly).front();
    const Range r = range_of(Column(c), hourly);
    low_[c] = r.low;
    high_[c] = r.high;
  }
}

std::string ColumnUnits::accepted(Column column, bool hourly) {
  std::string out;
  for (const Unit* unit : units_of(column, hourly)) {
    out += (out.empty() ? "" : ", ") + std::string(unit->name);
  }
  return out;
}

// Items take effect one by one: when a later one is refused, those before it stay declared, so a
// caller should give up on the object after an error. A column named twice keeps its last unit. An
// empty list changes nothing and returns an empty text.
std::string ColumnUnits::declare(std::string_view list) {
  while (!list.empty()) {
    const std::size_t end = list.find(',');
    const std::string_view item = list.substr(0, end);
    // The last item has no comma after it, and npos + 1 would wrap to 0: substr would return the
    // same list again and the loop would not end.
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      return "--units takes COLUMN=UNIT items, not " + io::quote(item);
    }
    const std::optional<Column> column = column_named(item.substr(0, equals));
    if (!column || *column == Column::date) {
      return "--units: no column " + io::quote(item.substr(0, equals)) +
             " takes a unit (tmax, tmin, tmean, tdew, rhmax, rhmin, rhmean, ea, rs, "
             "sunshine, wind, precipitation)";
    }
    std::string_view name = item.substr(equals + 1);
    // The hourly spellings must come first: with hourly data "ly" becomes "ly/h", which the
    // general table leaves alone. In the other order it would become "ly/d" and be refused.
    for (const auto& [alias, canonical] : hourly_aliases) {
      if (hourly_ && same_name(name, alias)) name = canonical;
    }
    for (const auto& [alias, canonical] : aliases) {
      if (same_name(name, alias)) name = canonical;
    }
    const Unit* found = nullptr;
    for (const Unit* unit : units_of(*column, hourly_)) {
      if (same_name(name, unit->name)) found = unit;
    }
    if (found == nullptr) {
      // Quotes the unit as typed, not the name an alias turned it into, so that the user
      // recognizes it.
      return "--units: " + std::string(column_name(*column)) + " cannot be in " +
             io::quote(item.substr(equals + 1)) + (hourly_ ? " for hourly data" : "") +
             "; it takes " + accepted(*column, hourly_);
    }
    units_[static_cast<std::size_t>(*column)] = found;
    declared_[static_cast<std::size_t>(*column)] = true;
  }
  return {};
}

std::string ColumnUnits::out_of_range(Column column, double v, double written) const {
  const Range r = range_of(column, hourly_);
  // NaN fails both comparisons and so gives an empty text: a missing value is no range error here,
  // although in_range() returns false for it.
  if (!(v < r.low || v > r.high)) return {};
  const std::string fao_unit(units_of(column, hourly_).front()->name);
  const std::string name(column_name(column));
  // The number is shown as the file writes it, with its declared unit, while the bounds are in the
  // FAO-56 unit: "30 K is outside the physical range of tmax, -90 to 60 C".
  std::string out = shortest(written);
  if (declared(column)) out += " " + std::string(of(column).name);
  out += " is outside the physical range of " + name + ", " + shortest(r.low) + " to " +
         shortest(r.high) + " " + fao_unit;
  const auto units = units_of(column, hourly_);
  // A declared unit is taken as meant, and relative humidity has no other unit to offer, so
  // neither case gets the hint.
  if (!declared(column) && units.size() > 1) {
    out += ": if the column is in other units, declare them with --units (";
    // Starts at 1 to skip the default unit. For wind the list reads "wind=km/h, wind=mph or
    // wind=knots".
    for (std::size_t k = 1; k < units.size(); ++k) {
      out += (k > 1 ? (k + 1 == units.size() ? " or " : ", ") : "") + name + "=" +
             std::string(units[k]->name);
    }
    out += ")";
  }
  return out;
}

// Goes by the order of Column, not by that of the --units list, so the same declarations give the
// same text however they were ordered.
std::string ColumnUnits::declared_text() const {
  std::string out;
  for (std::size_t c = 1; c < column_count; ++c) {
    if (!declared_[c]) continue;
    out += (out.empty() ? "" : "; ") + std::string(column_name(Column(c))) + "=" +
           std::string(units_[c]->name) + " " + std::string(units_[c]->formula);
  }
  return out;
}

}  // namespace hydrokit::refet
