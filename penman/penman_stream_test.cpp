// SPDX-License-Identifier: MIT
// penman as a filter in a pipeline: each day's line must come out before the next day goes in.
#include <gtest/gtest.h>

#include "testing/process.h"

namespace hydrokit::testing {
namespace {

TEST(PenmanPipeline, WritesEachDayBeforeReadingTheNext) {
  Conversation penman(program_path("penman"));
  penman.send("0.23 1 50 2 2\n2001 7 15 20 70 8 2 1.5\n");
  EXPECT_EQ(penman.line(), "2001  7 15 196  3.844467      3.844467   1.5      1.5\n");
  penman.send("2001 7 16 21 65 9 3 0.4\n");
  EXPECT_EQ(penman.line(), "2001  7 16 197  4.619501      8.463967   0.4      1.9\n");
  penman.close_input();
  EXPECT_EQ(penman.status(), 0);
}

}  // namespace
}  // namespace hydrokit::testing
