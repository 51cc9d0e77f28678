// SPDX-License-Identifier: MIT
// The covstat program run as a user runs it, on inputs too large or too odd for golden files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <hydrokit/io/messages.h>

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

TEST(CovstatProgram, ManyDataOfOneParameterRunUnderABatchMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for itself";
#endif
  // A million data of one parameter need 24 MB (values, uncertainties and the routine's
  // weights); storage for ten parameters of each would be 240 MB, beyond the limit.
  constexpr std::int64_t n = 1000000;
  std::string input = counts(n, 1);
  for (std::int64_t k = 0; k < n / 2; ++k) input += "1 1\n3 1\n";
  hydrokit::testing::RunOptions options;
  options.address_space_bytes = std::size_t{128} << 20;
  const auto run = run_program(program_path("covstat"), input, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("--- Average ---\n   0.200000000000E+01\n"), std::string::npos) << run.out;
}

TEST(CovstatProgram, CountBeyondAnyStorageFailsWhereTheInputEnds) {
  // The storage follows the data read, not the count announced: the run fails at the end of its
  // input, on any machine, also for a count of more data than any memory holds.
  for (const int m : {1, 10}) {
    SCOPED_TRACE(m);
    std::string input = counts(2147483647, m);
    for (int k = 0; k < 2 * m; ++k) input += "1 ";
    const auto run = run_program(program_path("covstat"), input + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "covstat: standard input, line 3: expected " +
                           std::string(io::a_real_number) + ", " +
                           std::string(io::found_end_of_input) + "\n");
  }
}

}  // namespace
}  // namespace hydrokit::covstat
