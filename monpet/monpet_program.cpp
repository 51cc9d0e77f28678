// SPDX-License-Identifier: MIT
#include "monpet/monpet_program.h"

#include <string>

#include <hydrokit/monpet/monthly_pet.h>

namespace hydrokit::monpet {

namespace {

// Defined above usage, whose initializer takes it: objects of one source file are initialized in
// the order of their definitions.
const shell::Option options[] = {shell::strict_option};

}  // namespace

// A const object at namespace scope is private to its file by default. The extern declaration in
// the header gives this one external linkage, so that include has to stay.
const shell::Usage usage{
    "monpet", "Monthly potential evapotranspiration and effective precipitation of a year.",
    "Reads the year's precipitation (mm), then twelve monthly records: a label, the\n"
    "mean temperature (C), the adjustment factor for day length and the number of\n"
    "days. Writes on standard output the year's precipitation, evapotranspiration\n"
    "and effective precipitation in mm/yr and m/s, then a line a month: the days it\n"
    "spans, its potential evapotranspiration (mm) and the running sum. Reads no\n"
    "other file. A record that holds more or fewer values than its layout is noted\n"
    "on standard error.\n",
    options};

// Reads the whole input, passes it to monthly_pet() and then writes the report. The one check made
// here is on the day counters, since monthly_pet() checks nothing itself.
void program(shell::Session& session) {
  // The four summary labels are padded to 28 characters, so the 16-wide numbers after them line up
  // in one column.
  static constexpr io::Layout precipitation_line{io::TextField{"Precipitation      [mm/yr]: "},
                                                 io::FixedField{16, 10}};
  static constexpr io::Layout evapotranspiration_line{io::TextField{"Evapotranspiration [mm/yr]: "},
                                                      io::FixedField{16, 10}};
  static constexpr io::Layout effective_line{io::TextField{"Eff. Precipitation [mm/yr]: "},
                                             io::FixedField{16, 10}};
  // The rate needs an exponent: 171 mm per year is about 5.4e-9 m/s, of which ten fixed decimals
  // would show two significant digits.
  static constexpr io::Layout effective_rate_line{io::TextField{"Eff. Precipitation [ m/s ]: "},
                                                  io::ExponentField{16, 10}};
  // The month, its first and last day, its evapotranspiration and the running sum.
  static constexpr io::Layout row{
      io::IntegerField{2},    io::Blanks{1},       io::IntegerField{3},
      io::Blanks{1},          io::IntegerField{3}, io::Blanks{1},
      io::FixedField{14, 10}, io::Blanks{1},       io::FixedField{15, 10}};

  // Each record holds its read's values, no more: the precipitation, then a month's four.
  session.input.follow({.one_record = true, .nothing_after = true}, session.strict);
  double precipitation = 0;
  session.input.read(precipitation);

  std::array<double, months> temperature{};
  std::array<double, months> factor{};
  std::array<std::int32_t, months> days{};
  DayCounters counters;
  // A month is identified by its position in the input: the label has to be read to reach the
  // values after it, but the table's month number comes from the index.
  for (std::size_t i = 0; i < months; ++i) {
    std::int32_t label = 0;
    session.input.read(label, temperature[i], factor[i], days[i]);
    // Counted as the months arrive, so that the message names the first count that does not fit. A
    // January of 2147483647 days is refused at once, because February would begin on day
    // 2147483648. Without this check monthly_pet() would reduce the day columns modulo 2^32.
    if (!counters.count(days[i])) {
      session.input.reject(3, "day count " + std::to_string(days[i]) +
                                  " takes the day counters of the table past 32 bits");
    }
  }

  const YearReport report = monthly_pet(precipitation, temperature, factor, days);
  session.output.write(precipitation_line, report.precipitation);
  session.output.write(evapotranspiration_line, report.evapotranspiration);
  session.output.write(effective_line, report.effective_precipitation);
  session.output.write(effective_rate_line, report.effective_rate);
  for (const MonthRow& month : report.table) {
    session.output.write(row, month.month, month.first_day, month.last_day,
                         month.evapotranspiration, month.running_sum);
  }
}

}  // namespace hydrokit::monpet
