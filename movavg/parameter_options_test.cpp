// SPDX-License-Identifier: MIT
// The options that give linfit and movavg their value in place of parameter.txt: the same
// report as the file gives, the file neither read nor created, and usage errors that write
// nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <hydrokit/io/messages.h>

#include "shell/messages.h"
#include "testing/process.h"

namespace {

namespace io = hydrokit::io;
namespace shell = hydrokit::shell;

using hydrokit::testing::program_path;
using hydrokit::testing::run_program;
using hydrokit::testing::RunOptions;

// Input for linfit: the count 4, then four lines of two numbers each. The ranges in the cases
// below select among these four.
constexpr const char* points = "4\n1 1\n2 3\n3 2\n4 5\n";

// A linfit report of three records, for movavg.
std::string report() {
  // A parameter.txt of 0 selects the same records as --all, which the "all" case below checks.
  return run_program(program_path("linfit"), points, std::string_view("0\n")).out;
}

// The report that parameter.txt holding `parameter` gives.
std::string with_file(const char* program, const std::string& input, const char* parameter) {
  const auto run = run_program(program_path(program), input, std::string_view(parameter));
  // An ASSERT cannot be used in a function that returns a value, so a failed run is reported with
  // its error text and the caller goes on to compare what was written.
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

// One command line and the file content it must be equivalent to. The test compares two runs of
// the same program, so no expected report is spelled out here.
struct Given {
  const char* what;
  const char* program;
  std::vector<std::string> arguments;
  const char* same_as_file;  // the parameter.txt that gives the same report
};

// GoogleTest finds this overload through the namespace of Given, so it has to stay beside the
// struct; without it a failing case is printed as raw bytes.
void PrintTo(const Given& g, std::ostream* os) {
  *os << g.what;
}

class InPlaceOfTheFile : public ::testing::TestWithParam<Given> {};

// The file in the working directory holds what cannot be read: were it read, the run would fail.
TEST_P(InPlaceOfTheFile, SameReportAndTheFileLeftAlone) {
  const Given& g = GetParam();
  // movavg takes a linfit report as its input, so linfit is run first for it. The name is made a
  // std::string because == on two char pointers would compare addresses.
  const std::string input = std::string(g.program) == "linfit" ? points : report();
  const std::string expected = with_file(g.program, input, g.same_as_file);
  // The second round starts with no parameter.txt at all, so a program that creates the file when
  // it is absent shows up in parameter_after.
  for (const std::optional<std::string_view> parameter :
       {std::optional<std::string_view>("not a number\n"), std::optional<std::string_view>()}) {
    RunOptions options;
    options.parameter = parameter;
    options.arguments = g.arguments;
    const auto run = run_program(program_path(g.program), input, options);
    // For movavg the window is 365 or 730 records against a handful listed: it notes that no
    // record has a mean, and must still exit with 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.parameter_after,
              parameter ? std::optional<std::string>(*parameter) : std::optional<std::string>())
        << "parameter.txt read, changed or created";
  }
}

// When --range is repeated the last one counts: 1 1 followed by 2 4 equals a file that selects 2
// 4. A range that runs backwards, 3 2, is accepted as empty, not refused.
INSTANTIATE_TEST_SUITE_P(
    Options, InPlaceOfTheFile,
    ::testing::Values(Given{"range", "linfit", {"--range", "2", "3"}, "1\n2 3\n"},
                      Given{"empty range", "linfit", {"--range", "3", "2"}, "1\n3 2\n"},
                      Given{"all", "linfit", {"--all"}, "0\n"},
                      Given{"range given twice",
                            "linfit",
                            {"--range", "1", "1", "--range", "2", "4"},
                            "1\n2 4\n"},
                      Given{"window", "movavg", {"--window", "1"}, "1\n"},
                      Given{"window joined", "movavg", {"--window=2"}, "2\n"}));

// --parameters names the file to read in place of parameter.txt; one that is absent is not
// created.
TEST(ParametersOption, ReadsTheNamedFileAndCreatesNone) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("hydrokit_parameters_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "selection", absent = dir / "absent";
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // program starts.
  std::ofstream(file) << "1\n2 3\n";

  RunOptions options;
  options.arguments = {"--parameters", file.string()};
  auto run = run_program(program_path("linfit"), points, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, with_file("linfit", points, "1\n2 3\n"));
  EXPECT_FALSE(run.parameter_after);

  std::ofstream(file) << "x\n";
  // The same options now lead movavg to the rewritten file. Its report is good, so the failure
  // comes from the parameter, which is read after the report.
  run = run_program(program_path("movavg"), report(), options);
  EXPECT_EQ(run.status, 1);
  const std::string shown = "\"" + file.string() + "\"";  // quoted, as a name the user gave
  // The hint repeats the text that movavg passes to read_parameters; change both together.
  EXPECT_EQ(run.err, "movavg: " + shown + ", line 1: expected " + std::string(io::an_integer) +
                         ", found \"x\"" +
                         shell::must_hold(shown,
                                          "the window in whole years of 365 records on line 1; "
                                          "or use --window YEARS") +
                         "\n");

  options.arguments = {"--parameters", absent.string()};
  run = run_program(program_path("linfit"), points, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "linfit: \"" + absent.string() + "\"" + std::string(shell::cannot_open) +
                         "No such file or directory\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(absent));
  EXPECT_FALSE(run.parameter_after);
  std::filesystem::remove_all(dir);
}

// A command line that the program does not take reads nothing, writes nothing, creates nothing.
TEST(ParameterOptions, UsageErrors) {
  // Each message leaves out the program's name and the help hint, which the loop adds. The limits
  // are those of 32 bits: 5883516 * 365 = 2147483340 fits and one year more, 2147483705, does not;
  // -2147483648 to 5 has bounds that fit but spans 2147483654 records.
  const struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {"linfit", {"--range", "1"}, shell::needs_values("--range", "N1 N2")},
      {"linfit", {"--range", "1", "x"}, shell::not_an_integer("--range", "x")},
      {"linfit", {"--range", "1", "2147483648"}, shell::outside_32_bits("--range", "2147483648")},
      {"linfit",
       {"--range", "-2147483648", "5"},
       "--range -2147483648 5 holds more than 2147483647 records"},
      {"linfit", {"--range=1"}, shell::takes_separate_values("--range", "N1 N2")},
      {"linfit", {"--all=1"}, shell::takes_no_value("--all")},
      {"linfit", {"--all", "--range", "1", "2"}, "--range and --all select in two ways; give one"},
      {"linfit",
       {"--parameters", "p", "--all"},
       "--parameters names a file that --all leaves unread; give one"},
      {"linfit", {"--window", "1"}, shell::unknown_option("--window")},
      {"movavg",
       {"--window", "0"},
       "--window: a window of 0 years: it must be from 1 to 5883516 years of 365 records"},
      {"movavg",
       {"--window", "5883517"},
       "--window: a window of 5883517 years: it must be from 1 to 5883516 years of 365 records"},
      {"movavg", {"--window", "1.5"}, shell::not_an_integer("--window", "1.5")},
      {"movavg", {"--window"}, shell::needs_a_value("--window", "YEARS")},
      {"movavg",
       {"--window", "1", "--parameters", "p"},
       "--parameters names a file that --window leaves unread; give one"},
      {"movavg", {"--all"}, shell::unknown_option("--all")},
      {"movavg", {"--parameters="}, std::string(shell::empty_parameters_name)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.message);
    RunOptions options;
    options.arguments = c.arguments;
    // The points are no linfit report, so a movavg that read its input before checking its options
    // would fail with a different message.
    const auto run = run_program(program_path(c.program), points, options);
    // Usage errors exit with 2, apart from the 1 of an unreadable or absent parameter file above.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              std::string(c.program) + ": " + c.message + shell::help_hint(c.program) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.parameter_after);
  }
}

}  // namespace
