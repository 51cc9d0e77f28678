// SPDX-License-Identifier: MIT
// movavg run on reports that linfit wrote, every mean checked against a sum of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "shell/messages.h"
#include "testing/process.h"

namespace {

using hydrokit::testing::lines_of;
using hydrokit::testing::program_path;
using hydrokit::testing::run_pipeline;
using hydrokit::testing::run_program;

// The lines starting with # that linfit writes before its listing: the equation, five fitted
// quantities and three counts.
constexpr std::size_t header_lines = 9;

// A daily series: a trend, a yearly wiggle and a deterministic noise.
std::string daily_series(int records) {
  // The input starts with the number of records, followed by one line of day and value for each.
  // The noise is a function of the day, so every run gets the same text.
  std::string text = std::to_string(records) + "\n";
  char line[64];
  for (int day = 1; day <= records; ++day) {
    const double noise = std::sin(day * 12.9898) * 0.8;
    const double y = 10 + 0.002 * day + 3 * std::sin(2 * std::numbers::pi * day / 365) + noise;
    std::snprintf(line, sizeof line, "%d %.4f\n", day, y);
    text += line;
  }
  return text;
}

// The width and decimals of a movavg column, so means can be compared as text.
std::string fixed(double value) {
  char field[64];
  std::snprintf(field, sizeof field, "%11.3f", value);
  return field;
}

struct Window {
  const char* what;
  // The text handed to linfit as its parameters: in the cases below, "1" followed by a range lists
  // those records, and "0" lists them all.
  const char* linfit_parameter;
  int records;      // of the daily series
  int first, last;  // the records that linfit lists
  int years;
};

// GoogleTest finds this overload through the argument's type and prints the case by its
// description instead of dumping the bytes of the struct.
void PrintTo(const Window& w, std::ostream* os) {
  *os << w.what;
}

class Chain : public ::testing::TestWithParam<Window> {};

// Every record of the listing gets one line; the first 365 * years - 1 carry only the residual,
// the others the mean of the residuals of the window that ends there, as movavg read them.
TEST_P(Chain, LinfitReportSmoothedByMovavg) {
  const Window& w = GetParam();
  // linfit fits the series and its report becomes the input of movavg. Both outputs are kept,
  // because the listing supplies the residuals that the smoothed lines are checked against.
  const auto [fitted, smoothed] =
      run_pipeline(program_path("linfit"), daily_series(w.records), w.linfit_parameter,
                   program_path("movavg"), std::to_string(w.years) + "\n");
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  ASSERT_EQ(smoothed.status, 0) << smoothed.err;
  // Both ends are included: records -10 to 400 are 411 lines.
  const auto count = static_cast<std::size_t>(w.last - w.first + 1);
  const auto window = static_cast<std::size_t>(365 * w.years);
  // A window longer than the listing is noted: no record gets a mean.
  EXPECT_EQ(smoothed.err,
            window > count ? "movavg: note: parameter.txt, line 1: a window of " +
                                 std::to_string(window) + " records is longer than the " +
                                 std::to_string(count) + " records listed; no record has a mean\n"
                           : "");

  const std::vector<std::string> report = lines_of(fitted.out);
  const std::vector<std::string> lines = lines_of(smoothed.out);
  ASSERT_EQ(report.size(), header_lines + count);
  // movavg drops the header, so its line k belongs to line header_lines + k of the report.
  ASSERT_EQ(lines.size(), count);

  std::vector<double> residuals;
  for (std::size_t k = 0; k < count; ++k) {
    const std::string& line = lines[k];
    // A listing line has a 6-wide record number and three 11-wide columns; the residual is the
    // last of them and starts at 6 + 11 + 11 = 28.
    const std::string residual = report[header_lines + k].substr(28, 11);
    // Taken from the printed text, with its three decimals, not from the fit at full precision:
    // movavg sees no more digits than these.
    residuals.push_back(std::stod(residual));
    ASSERT_GE(line.size(), 18u) << k;
    ASSERT_EQ(std::stoi(line.substr(0, 6)), w.first + static_cast<int>(k)) << line;
    ASSERT_EQ(line.substr(6, 11), residual) << line;
    // For a window of 365 this covers k = 0 to 363. Such a line ends after the residual: 6 + 11
    // characters and the newline.
    if (k + 1 < window) {
      ASSERT_EQ(line, line.substr(0, 17) + "\n");
      continue;
    }
    // A full line has the record number, the residual, the mean and the difference: 6 + 3 * 11
    // characters and the newline.
    ASSERT_EQ(line.size(), 40u) << line;
    double sum = 0;
    // The subtraction cannot wrap below zero, because shorter prefixes were skipped above; at k =
    // 364 a one-year window starts at 0. The terms are added from oldest to newest, the order
    // running_mean promises, so rounding goes the same way.
    for (std::size_t j = k + 1 - window; j <= k; ++j) sum += residuals[j];
    const double mean = sum / static_cast<double>(window);
    ASSERT_EQ(line.substr(17, 11), fixed(mean)) << line;
    // The difference is formed from the unrounded mean. Subtracting the printed mean could be off
    // in the third decimal.
    ASSERT_EQ(line.substr(28, 11), fixed(residuals[k] - mean)) << line;
  }
}

// The ranges sit around the window length: 364 records give no mean, 365 give exactly one, and 5
// to 400 give the first at record 5 + 364 = 369. The two-year case has 1095 - 730 + 1 = 366 means.
INSTANTIATE_TEST_SUITE_P(
    Windows, Chain,
    ::testing::Values(Window{"first mean at record 365", "1\n1 400\n", 400, 1, 400, 1},
                      Window{"first mean at record 369", "1\n5 400\n", 400, 5, 400, 1},
                      Window{"window longer than the data", "1\n1 100\n", 400, 1, 100, 1},
                      Window{"window one record longer", "1\n1 364\n", 400, 1, 364, 1},
                      Window{"window exactly the data", "1\n1 365\n", 400, 1, 365, 1},
                      Window{"listing from record -10", "1\n-10 400\n", 411, -10, 400, 1},
                      Window{"three years, two-year window", "0\n", 1095, 1, 1095, 2},
                      Window{"more than 100000 records", "0\n", 150000, 1, 150000, 1}),
    [](const auto& param_info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique. "window one record longer" becomes "window_one_record_longer".
      std::string name = param_info.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(Movavg, EqualResidualsHaveTheirValueAsMean) {
  // A report written by hand, so that every residual is exactly the text 0.100, which a real fit
  // would not give.
  std::string report =
      "# Y = a + b * X\n# a   :  0.90000000E+00\n# b   :  0.00000000E+00\n"
      "# da  :  0.00000000E+00\n# db  :  0.00000000E+00\n# r^2 :             NaN\n"
      "# n   :     400\n# n1  :       1\n# n2  :     400\n";
  for (int i = 1; i <= 400; ++i) report += "     1      1.000      0.900      0.100\n";
  const auto smoothed = run_program(program_path("movavg"), report, "1\n");
  ASSERT_EQ(smoothed.status, 0) << smoothed.err;
  const std::vector<std::string> lines = lines_of(smoothed.out);
  ASSERT_EQ(lines.size(), 400u);
  // Index 364 is the first line with a full window of 365 residuals.
  for (std::size_t k = 364; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].substr(6, 22), "      0.100      0.100") << lines[k];
    const std::string difference = lines[k].substr(28, 11);
    // 0.1 has no exact binary form, so the mean of 365 copies may miss it by a few last bits on
    // either side. The difference then prints as zero with either sign.
    EXPECT_TRUE(difference == "      0.000" || difference == "     -0.000") << lines[k];
  }
}

TEST(Movavg, FlagNotesAsTheManualSays) {
  const std::string header =
      "# Y = a + b * X\n# a   :  0.90000000E+00\n# b   :  0.00000000E+00\n"
      "# da  :  0.00000000E+00\n# db  :  0.00000000E+00\n# r^2 :  0.10000000E+01\n"
      "# n   :     400\n# n1  :       1\n# n2  :     400\n";
  // A quiet NaN passes through sums without raising a flag. An infinity at record 400 makes that
  // window's mean infinite, and infinity minus infinity is invalid. At record 10 it also makes
  // means infinite, but the residuals subtracted from are finite, so nothing is raised. Infinities
  // of both signs meet in one sum, which is invalid.
  const struct {
    const char* what;
    int record;
    const char* residual;
    int second_record;  // 0: none
    const char* second;
    // The flag named in the note, or empty when standard error must stay empty.
    const char* err;
  } cases[] = {
      {"a NaN residual", 10, "NaN", 0, "", ""},
      {"a NaN residual in the last window", 400, "NaN", 0, "", ""},
      {"an infinite residual in a full window", 400, "Infinity", 0, "", "invalid"},
      {"an infinite residual before the first", 10, "Infinity", 0, "", ""},
      {"infinities of both signs in one window", 5, "Infinity", 6, "-Infinity", "invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string report = header;
    char line[64];
    for (int i = 1; i <= 400; ++i) {
      const char* residual = i == c.record ? c.residual : i == c.second_record ? c.second : "0.100";
      std::snprintf(line, sizeof line, "%6d%11s%11s%11s\n", i, "1.000", "0.900", residual);
      report += line;
    }
    const auto run = run_program(program_path("movavg"), report, "1\n");
    // A raised flag is a note, not a failure: the exit status stays 0 in all five cases.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.err,
        *c.err ? "movavg: " + std::string(hydrokit::shell::flags_raised_note) + c.err + "\n" : "");
  }
}

TEST(Movavg, HydrokitThreadsChangesNothingButTheThreads) {
  // 20-year means over 50000 records, 311 M additions: work for several threads.
  const auto fitted = run_program(program_path("linfit"), daily_series(50000), "0\n");
  ASSERT_EQ(fitted.status, 0) << fitted.err;
  // Run before the variable is set in the loop, so the reference uses whatever the test's
  // environment holds. The work is (50000 - 7300 + 1) * 7300 additions, more than four times the
  // 2^26 that useful_threads asks for per thread.
  const auto reference = run_program(program_path("movavg"), fitted.out, "20\n");
  ASSERT_EQ(reference.status, 0) << reference.err;
  // A malformed value is ignored without a word, as environment variables usually are.
  for (const char* setting : {"1", "3", "64", "0", "many", ""}) {
    SCOPED_TRACE(setting);
    ASSERT_EQ(setenv("HYDROKIT_THREADS", setting, 1), 0);
    const auto run = run_program(program_path("movavg"), fitted.out, "20\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, reference.err);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two reports
    // of 50000 lines.
    EXPECT_TRUE(run.out == reference.out) << "a report that differs";
  }
  // Environment changes last for the whole test process, so the variable is removed for the tests
  // that follow.
  unsetenv("HYDROKIT_THREADS");
}

TEST(Movavg, WindowOfWholeYearsWithin32Bits) {
  // Three records are enough: an accepted window is far longer than the listing, so no long sum is
  // needed to test the limit.
  const std::string report = run_program(program_path("linfit"), daily_series(3), "0\n").out;
  struct Case {
    const char* years;
    bool accepted;
  };
  // 5883516 * 365 = 2147483340 fits in a signed 32-bit integer; one year more gives 2147483705,
  // which is past 2147483647.
  const Case cases[] = {{"-1", false},     {"0", false},       {"1", true},
                        {"5883516", true}, {"5883517", false}, {"2147483647", false}};
  for (const Case& c : cases) {
    const auto run = run_program(program_path("movavg"), report, std::string(c.years) + "\n");
    if (c.accepted) {
      EXPECT_EQ(run.status, 0) << c.years << ": " << run.err;
      EXPECT_EQ(lines_of(run.out).size(), 3u) << c.years;
    } else {
      EXPECT_NE(run.status, 0) << c.years;
      // A refused window must leave standard output empty, so that no partial report can be taken
      // for a result.
      EXPECT_EQ(run.out, "") << c.years;
      EXPECT_EQ(run.err, "movavg: parameter.txt, line 1: a window of " + std::string(c.years) +
                             " years: it must be from 1 to 5883516 years of 365 records\n");
    }
  }
}

}  // namespace
