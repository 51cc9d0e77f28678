// SPDX-License-Identifier: MIT
#include "refet/units.h"

#include <gtest/gtest.h>

#include <string>

namespace hydrokit::refet {
namespace {

// Checks ColumnUnits in three respects: the values it converts, the lists declare() refuses, and
// the message for a value out of range. Cases that call declare() in a loop build a new object
// each time, because declarations stay in the object and would carry over to the next case.
// Messages are compared whole, including the order in which units are offered.
TEST(ColumnUnits, DeclaredUnitsConvertByTheirFormulas) {
  const struct Case {
    const char* list;
    bool hourly;
    Column column;
    double written, expected;
  } cases[] = {
      {"tmax=F", false, Column::tmax, 212, 100},
      {"tmin=degF", false, Column::tmin, 32, 0},
      {"tdew=K", false, Column::tdew, 273.15, 0},
      {"ea=hPa", false, Column::ea, 14.5, 1.45},
      {"ea=mbar", false, Column::ea, 20, 2},
      {"rs=W/m2", false, Column::rs, 250, 21.6},
      {"rs=W/m2", true, Column::rs, 500, 1.8},
      {"rs=ly", false, Column::rs, 500, 20.934},
      {"rs=ly", true, Column::rs, 50, 2.0934},
      {"wind=km/h", false, Column::wind, 36, 10},
      {"wind=mph", false, Column::wind, 10, 4.4704},
      {"wind=kn", false, Column::wind, 3600, 1852},
      {"precipitation=in", false, Column::precipitation, 2, 50.8},
      {"", false, Column::tmax, 21.5, 21.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ColumnUnits units(c.hourly);
    ASSERT_EQ(units.declare(c.list), "");
    // The tolerance is relative to the expected value, so where 0 is expected it is 0 as well: 32
    // F and 273.15 K have to convert exactly.
    EXPECT_NEAR(units.convert(c.column, c.written), c.expected, 1e-12 * std::abs(c.expected));
  }
  ColumnUnits units(false);
  // Columns and units match in any case, but the text echoes the program's own spelling: "TMIN=f"
  // comes back as "tmin=F".
  ASSERT_EQ(units.declare("tmax=F,TMIN=f,wind=km/h"), "");
  EXPECT_EQ(units.declared_text(),
            "tmax=F (v - 32) / 1.8; tmin=F (v - 32) / 1.8; wind=km/h v / 3.6");
}

// Covers the three refusals of declare(): an item without "=", a column that takes no unit, and a
// unit the column does not take. "ly/d" is a daily unit, so with hourly data it is refused, not
// converted.
TEST(ColumnUnits, WhatTheyDoNotTake) {
  const struct Case {
    const char* list;
    bool hourly;
    const char* problem;
  } cases[] = {
      {"tmax", false, "--units takes COLUMN=UNIT items, not \"tmax\""},
      {"date=C", false,
       "--units: no column \"date\" takes a unit (tmax, tmin, tmean, tdew, rhmax, rhmin, "
       "rhmean, ea, rs, sunshine, wind, precipitation)"},
      {"wind=furlongs", false,
       "--units: wind cannot be in \"furlongs\"; it takes m/s, km/h, mph, knots"},
      {"rs=ly/d", true,
       "--units: rs cannot be in \"ly/d\" for hourly data; it takes MJ/m2/h, W/m2, ly/h"},
      // What the user typed is shown escaped: no control sequence reaches the terminal.
      {"tmax=\x1b[2J", false, "--units: tmax cannot be in \"\\x1b[2J\"; it takes C, F, K"},
      {"t\nmax=C", false,
       "--units: no column \"t\\x0amax\" takes a unit (tmax, tmin, tmean, tdew, rhmax, rhmin, "
       "rhmean, ea, rs, sunshine, wind, precipitation)"},
      {"\x07", false, "--units takes COLUMN=UNIT items, not \"\\x07\""},
  };
  for (const Case& c : cases) {
    ColumnUnits units(c.hourly);
    EXPECT_EQ(units.declare(c.list), c.problem);
  }
}

TEST(ColumnUnits, AValueOutsideItsRangeSuggestsUnits) {
  ColumnUnits units(false);
  // Nothing is declared yet, so the converted and the written value are the same number and the
  // message suggests the other units.
  EXPECT_EQ(units.out_of_range(Column::tmax, 300, 300),
            "300 is outside the physical range of tmax, -90 to 60 C: if the column is in other "
            "units, declare them with --units (tmax=F or tmax=K)");
  EXPECT_EQ(units.out_of_range(Column::rs, 250, 250),
            "250 is outside the physical range of rs, 0 to 50 MJ/m2/d: if the column is in "
            "other units, declare them with --units (rs=W/m2 or rs=ly/d)");
  // Percent is the only unit of humidity, so the message ends without a suggestion.
  EXPECT_EQ(units.out_of_range(Column::rhmax, 101, 101),
            "101 is outside the physical range of rhmax, 0 to 100 %");
  // The bound itself is within the range.
  EXPECT_EQ(units.out_of_range(Column::tmax, 60, 60), "");
  ASSERT_EQ(units.declare("tmax=K"), "");
  // 30 K converts to -243.15 C, below -90. With the unit declared, the message names K and drops
  // the suggestion.
  EXPECT_EQ(units.out_of_range(Column::tmax, units.convert(Column::tmax, 30), 30),
            "30 K is outside the physical range of tmax, -90 to 60 C");
}

}  // namespace
}  // namespace hydrokit::refet
