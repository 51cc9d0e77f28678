// The covstat program run as a user runs it, on inputs too large or too odd for golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// The golden runs whose reports hold lines that begin "--- ", which the shared case runner takes
// for section headers. Same file format; only the exact lines "--- stdin", "--- stdout",
// "--- stderr" and "--- status" begin a section here.
std::map<std::string, std::string> read_case(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::map<std::string, std::string> sections;
  std::string* current = nullptr;
  for (std::string line; std::getline(file, line);) {
    if (line == "--- stdin" || line == "--- stdout" || line == "--- stderr" ||
        line == "--- status") {
      current = &sections[line.substr(4)];
    } else if (current != nullptr) {
      *current += line + "\n";
    }
  }
  return sections;
}

std::vector<std::filesystem::path> report_cases() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(HYDROKIT_COVSTAT_REPORT_CASES)) {
    if (entry.path().extension() == ".case") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class CovstatReport : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(CovstatReport, MatchesGoldenRun) {
  auto sections = read_case(GetParam());
  const auto run = run_program(program_path("covstat"), sections["stdin"]);
  EXPECT_EQ(run.out, sections["stdout"]);
  EXPECT_EQ(run.err, sections["stderr"]);
  EXPECT_EQ(run.status, sections["status"].empty() ? 0 : std::stoi(sections["status"]));
}

INSTANTIATE_TEST_SUITE_P(Golden, CovstatReport, ::testing::ValuesIn(report_cases()),
                         [](const auto& golden) { return golden.param.stem().string(); });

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
