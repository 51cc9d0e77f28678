// The covstat program run as a user runs it, on inputs too large or too odd for golden files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/process.h"

namespace hydrokit::covstat {
namespace {

using hydrokit::testing::program_path;
using hydrokit::testing::run_program;

std::string counts(std::int64_t n, int m) {
  return std::to_string(n) + " " + std::to_string(m) + "\n";
}

// Repeating a pair of data leaves every mean, covariance and correlation as it is for one pair;
// these values make every sum exact, so the reports agree digit for digit.
constexpr const char* kPair = "1 0 1 1\n3 5 1 0.5\n";

std::string report_without_count(std::string report) {
  const std::size_t first = report.find('\n'), second = report.find('\n', first + 1);
  return report.erase(first + 1, second - first);
}

TEST(CovstatProgram, HoldsMoreThanTenThousandDataWithTheSameResults) {
  const auto pair = run_program(program_path("covstat"), counts(2, 2) + kPair);
  ASSERT_EQ(pair.status, 0) << pair.err;
  ASSERT_EQ(pair.err, "");

  for (const std::int64_t n : {10000, 10002, 40000}) {
    SCOPED_TRACE(n);
    std::string input = counts(n, 2);
    for (std::int64_t k = 0; k < n / 2; ++k) input += kPair;
    const auto many = run_program(program_path("covstat"), input);
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.err, "");
    EXPECT_EQ(many.out.substr(many.out.find('\n') + 1, 6), std::to_string(n) + "\n");
    EXPECT_EQ(report_without_count(many.out), report_without_count(pair.out));
  }
}

TEST(CovstatProgram, CountBeyondAnyStorageEndsInAnOrderlyFailure) {
  const auto run = run_program(program_path("covstat"), counts(2147483647, 1) + "1 1\n2 1\n");
  EXPECT_EQ(run.status, 1);  // not a signal
  EXPECT_EQ(run.out, "");
  // Where the system grants the address space, the run fails instead when the data run out.
  if (run.err != "covstat: out of memory\n") {
    EXPECT_EQ(run.err,
              "covstat: standard input, line 4: expected a real number, found end of input\n");
  }
}

}  // namespace
}  // namespace hydrokit::covstat
