// SPDX-License-Identifier: MIT
// The conformance suite: every published number the toolkit reproduces, each suite a test.
#include "validation/conformance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/process.h"

namespace hydrokit::validation {
namespace {

// The loop alone would pass on an empty list, so that is asserted first and ends the function.
// EXPECT_TRUE carries on after a failure, so one run reports each check that disagrees.
void expect_all_pass(const std::vector<Check>& checks) {
  ASSERT_FALSE(checks.empty());
  for (const Check& c : checks) {
    EXPECT_TRUE(c.pass) << c.name << " (" << c.source << "): published " << c.published
                        << ", computed " << c.computed << ": " << c.agreement;
  }
}

TEST(Reference, Fao56Examples) {
  expect_all_pass(fao56_examples(HYDROKIT_VALIDATION_DATA));
}
TEST(Reference, Fao56AnnexTables) {
  expect_all_pass(fao56_tables(HYDROKIT_VALIDATION_DATA));
}
// Starts the linfit program as a separate process, so the program has to be built before this test
// runs; the other tests call library routines only.
TEST(Reference, NistNorrisThroughLinfit) {
  expect_all_pass(nist_norris(HYDROKIT_VALIDATION_DATA, testing::program_path("linfit")));
}
TEST(Reference, NistUnivariateThroughCovstat) {
  expect_all_pass(nist_univariate(HYDROKIT_VALIDATION_DATA));
}
TEST(Reference, GregorianCalendar) {
  expect_all_pass(gregorian_calendar());
}

}  // namespace
}  // namespace hydrokit::validation
