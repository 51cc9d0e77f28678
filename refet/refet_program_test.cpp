// SPDX-License-Identifier: MIT
#include "refet/refet_program.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

#include "refet/units.h"

namespace hydrokit::refet {
namespace {

// Runs the refet command in memory, from command-line words and a station table given as text to
// its status, diagnostics and output. run_refet does the parsing and the run; the tests build both
// inputs and compare the results. Expected values are either texts written out in full or come
// from the library's scalar routines or from a second run. No file is opened: station.csv is just
// the name that the messages show.
struct RefetRun {
  shell::Outcome outcome;
  std::string out;
};

// The words must parse to an ordinary run. A value that the program itself turns down, such as
// --latitude 95, still parses here, and its refusal comes back in the outcome.
RefetRun run_refet(const std::string& input, std::vector<const char*> arguments) {
  RefetRun run;
  io::RecordReader in("station.csv", input);
  // The output goes to run.out, so the rows written before a failure can be compared too.
  io::RecordWriter writer(run.out);
  shell::Session session{in, writer};
  const shell::CommandLine line = shell::parse_command_line(arguments, usage.options);
  EXPECT_EQ(line.action, shell::CommandLine::Action::run) << line.problem;
  session.options = line.options;
  run.outcome = shell::run("refet", session, program);
  return run;
}

// The default method, fao56, requires both latitude and elevation.
constexpr const char* site[] = {"--latitude", "50.8", "--elevation", "100"};

// Every kind of bad line after two good ones: the message names the input, the line, the column
// and the text; the status is 1; the two lines written before stay written.
TEST(RefetProgram, EveryKindOfBadLine) {
  const std::string header = "date,tmax,tmin,rhmean,wind,rs\n";
  const std::string good = "2015-07-06,21.5,12.3,70,2.1,22.1\n2015-07-07,22.5,11.3,,2.0,\n";
  const struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"2015-07-08,21.5,12.3,70,2.1\n",
       "station.csv, line 4: 5 fields where the header has 6: \"2015-07-08,21.5,12.3,70,2.1\""},
      {"2015-07-08,21.5,12.3,70,2.1,22.1,9\n",
       "station.csv, line 4: 7 fields where the header has 6: "
       "\"2015-07-08,21.5,12.3,70,2.1,22.1,9\""},
      {"2015-07-08,21.5,12;3,70,2.1,22.1\n",
       "station.csv, line 4: column tmin: expected a number or a missing value (an empty field, "
       "NA, NaN, -999, -9999), found \"12;3\""},
      {"2015-07-08,295,12.3,70,2.1,22.1\n",
       "station.csv, line 4: column tmax: 295 is outside the physical range of tmax, -90 to 60 "
       "C: if the column is in other units, declare them with --units (tmax=F or tmax=K)"},
      {"2015-07-08,21.5,12.3,70,2.1,250\n",
       "station.csv, line 4: column rs: 250 is outside the physical range of rs, 0 to 50 "
       "MJ/m2/d: if the column is in other units, declare them with --units (rs=W/m2 or "
       "rs=ly/d)"},
      {"2015-07-08,21.5,12.3,170,2.1,22.1\n",
       "station.csv, line 4: column rhmean: 170 is outside the physical range of rhmean, 0 to "
       "100 %"},
      {"08/07/2015,21.5,12.3,70,2.1,22.1\n",
       "station.csv, line 4: column date: expected a date YYYY-MM-DD or a date and time "
       "YYYY-MM-DDTHH:MM, found \"08/07/2015\""},
      {"2015-02-29,21.5,12.3,70,2.1,22.1\n",
       "station.csv, line 4: column date: expected a date YYYY-MM-DD or a date and time "
       "YYYY-MM-DDTHH:MM, found \"2015-02-29\""},
      {"2015-07-07,21.5,12.3,70,2.1,22.1\n",
       "station.csv, line 4: column date: \"2015-07-07\" repeats line 3"},
      {"2015-07-01,21.5,12.3,70,2.1,22.1\n",
       "station.csv, line 4: column date: \"2015-07-01\" comes before line 3: the lines must be "
       "in time order"},
      {"2015-07-08T12:00,21.5,12.3,70,2.1,22.1\n",
       "station.csv, line 4: column date: \"2015-07-08T12:00\" is a date and time among the "
       "dates of days (line 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<const char*> arguments(std::begin(site), std::end(site));
    const RefetRun run = run_refet(header + good + c.line, arguments);
    EXPECT_EQ(run.outcome.status, shell::ExitFailure);
    EXPECT_EQ(run.outcome.diagnostics, std::string("refet: ") + c.message + "\n");
    // The same text for every case: a bad line adds no row and takes none away.
    EXPECT_EQ(run.out, "date,et0,estimated\n2015-07-06,3.90,\n2015-07-07,4.02,rs+ea\n");
  }
}

std::string shortest(double v) {
  // to_chars without a precision gives the shortest text that reads back as the same double, at
  // most 24 characters. It writes no terminator, so the string ends at the returned pointer.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Each method gets the day's values in the places its routine takes them: the program's value,
// in full, is the routine's on the same inputs (FAO-56 Example 18's day, ea from RHmax and
// RHmin, Rs from the sunshine hours).
TEST(RefetProgram, EachMethodTakesTheDaysValuesInTheirPlaces) {
  // j = 187 is 6 July in a common year: 181 days to the end of June, plus 6.
  const double lat = 50.8, z = 100, j = 187, tmax = 21.5, tmin = 12.3, u2 = 2.078;
  const double ea = actual_vapour_pressure_from_rh(tmax, tmin, 84, 63);
  const double rs = solar_radiation_from_sunshine(9.25, daylight_hours(lat, j),
                                                  extraterrestrial_radiation(lat, j));
  // (21.5 + 12.3) / 2 = 16.9, for the routines that take a mean; the input table has no tmean
  // column, so the program must form the same mean.
  const double tmean = (tmax + tmin) / 2;
  // fao56 is listed without --rso and with --rso simple against one expected value, which pins
  // simple as its default. For the ASCE methods simple has to be asked for, and corresponds to
  // ClearSky::elevation.
  const struct Case {
    std::vector<const char*> method;
    double expected;
  } cases[] = {
      {{"--method", "fao56"}, fao56_daily(lat, z, j, tmax, tmin, ea, rs, u2)},
      {{"--method", "fao56", "--rso", "simple"}, fao56_daily(lat, z, j, tmax, tmin, ea, rs, u2)},
      {{"--method", "asce-short"},
       asce_daily(Surface::short_crop, lat, z, j, tmax, tmin, ea, rs, u2)},
      {{"--method", "asce-tall", "--rso", "simple"},
       asce_daily(Surface::tall_crop, lat, z, j, tmax, tmin, ea, rs, u2, ClearSky::elevation)},
      {{"--method", "hargreaves"}, hargreaves_samani(lat, j, tmax, tmin)},
      {{"--method", "priestley-taylor"}, priestley_taylor(lat, z, j, tmax, tmin, ea, rs)},
      {{"--method", "makkink"}, makkink(z, tmax, tmin, rs)},
      {{"--method", "oudin"}, oudin(lat, j, tmean)},
      {{"--method", "hamon"}, hamon(lat, j, tmean)},
  };
  for (const Case& c : cases) {
    // Element 0 is the word --method, element 1 the method's name.
    SCOPED_TRACE(c.method[1]);
    std::vector<const char*> arguments = {"--latitude", "50.8",     "--elevation",
                                          "100",        "--digits", "full"};
    arguments.insert(arguments.end(), c.method.begin(), c.method.end());
    const RefetRun run = run_refet(
        "date,tmax,tmin,rhmax,rhmin,wind,sunshine\n2015-07-06,21.5,12.3,84,63,2.078,9.25\n",
        arguments);
    // An ASSERT, since without a successful run there is no row for the lines below to cut up.
    ASSERT_EQ(run.outcome.status, shell::ExitSuccess) << run.outcome.diagnostics;
    const std::string line = run.out.substr(run.out.find("\n2015") + 1);
    // The date and its comma take 11 characters, so the search starts at the value and stops at
    // the next comma or at the line's end. Comparing the full digits as text catches a difference
    // in the last bit.
    EXPECT_EQ(line.substr(0, line.find_first_of(",\n", 11)), "2015-07-06," + shortest(c.expected));
  }
}

// Both stamps are valid and in order; the step of 30 minutes alone is at fault, and is reported at
// the later line.
TEST(RefetProgram, HourlyStepsAreWholeHours) {
  const RefetRun run = run_refet(
      "date,tmean,rhmean,wind,rs\n2015-10-01T14:00,38,52,3.3,2.4\n2015-10-01T14:30,38,52,3.3,2.4\n",
      {"--latitude", "16.22", "--elevation", "8", "--longitude", "-16.25", "--timezone-longitude",
       "-15"});
  EXPECT_EQ(run.outcome.status, shell::ExitFailure);
  EXPECT_EQ(run.outcome.diagnostics,
            "refet: station.csv, line 3: column date: \"2015-10-01T14:30\" is 30 minutes after "
            "line 2: the steps of hourly data are whole hours\n");
}

// The hour that ends 0001-01-01T00:00 lies in the last day of year 0, a leap year: its sun is
// that of any 31 December of a leap year at the same hour (here with the sun at its highest).
TEST(RefetProgram, TheFirstHourOfYearOneIsTheLastOfALeapYear) {
  // The hour's midpoint is 23:30 on the clock, and 172.5 degrees west is 172.5 / 15 = 11.5 hours
  // behind, so solar time is about 12:00. At night ra would be 0 in both runs and the comparison
  // would prove nothing.
  const std::vector<const char*> arguments = {
      "--latitude",           "16.2", "--elevation", "8",    "--longitude", "-172.5",
      "--timezone-longitude", "0",    "--digits",    "full", "--columns",   "ra"};
  const auto line = [&](const std::string& date) {
    const RefetRun run =
        run_refet("date,tmean,rhmean,rs,wind\n" + date + ",25,50,3,2\n", arguments);
    EXPECT_EQ(run.outcome.status, 0) << run.outcome.diagnostics;
    // Drops the header and the date, the part that must differ between the two runs, and keeps the
    // rest of the row.
    return run.out.substr(run.out.find('\n') + 1 + date.size());
  };
  // The hour ending 2001-01-01T00:00 belongs to 31 December 2000, day 366 of a leap year.
  EXPECT_EQ(line("0001-01-01T00:00"), line("2001-01-01T00:00"));
}

TEST(RefetProgram, OptionsItCannotUseAreUsageErrorsBeforeAnythingIsRead) {
  // From the third case on, the method is hamon or oudin, which take no elevation, so that the
  // option under test is the one complaint. The wording for --units is taken from ColumnUnits
  // itself, so this test checks that the message is passed on, not its text.
  const struct Case {
    std::vector<const char*> arguments;
    std::string message;
  } cases[] = {
      {{}, "--latitude is required"},
      {{"--latitude", "52"}, "--elevation is required by --method fao56"},
      {{"--latitude", "95", "--method", "hamon"},
       "--latitude takes a number from -90 to 90, not \"95\""},
      {{"--latitude", "52,1", "--method", "oudin"},
       "--latitude takes a number from -90 to 90, not \"52,1\""},
      {{"--latitude", "52", "--method", "hamon", "--rso", "full"},
       "--rso is for the Penman-Monteith methods (fao56, asce-short, asce-tall)"},
      {{"--latitude", "52", "--method", "hamon", "--digits", "2.5"},
       "--digits takes a whole number from 0 to 17 or full, not \"2.5\""},
      {{"--latitude", "52", "--method", "hamon", "--units", "wind=bft"},
       ColumnUnits(false).declare("wind=bft")},
      {{"--latitude", "52", "--method", "hamon", "--aggregate", "week"},
       "--aggregate takes dekad, month or year, not \"week\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RefetRun run = run_refet("date,tmean\n2015-07-06,20\n", c.arguments);
    EXPECT_EQ(run.outcome.status, shell::ExitUsage);
    EXPECT_EQ(run.outcome.diagnostics, "refet: " + c.message + shell::help_hint("refet") + "\n");
    // Not even the header is written.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace hydrokit::refet
