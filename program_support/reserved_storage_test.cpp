// SPDX-License-Identifier: MIT
#include "program_support/reserved_storage.h"

#include <gtest/gtest.h>

namespace hydrokit::program_support {
namespace {

TEST(ReservedStorage, TheCountAsFarAsTheBytesGo) {
  struct Case {
    std::int64_t count;
    std::size_t record_bytes;
    std::size_t records;
  };
  // At 16 bytes a record the limit holds 1048576 records, so 2^40 is cut to that while 1000 passes
  // unchanged; at 160 bytes the division rounds down to 104857. A record size of 0 must return
  // before that division.
  const Case cases[] = {
      {-5, 16, 0},
      {0, 16, 0},
      {1000, 16, 1000},
      {std::int64_t{1} << 40, 16, most_reserved_bytes / 16},
      {std::int64_t{1} << 40, 160, most_reserved_bytes / 160},  // records of many values
      {1000, 0, 0},                                            // nothing to hold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(records_to_reserve(c.count, c.record_bytes), c.records)
        << c.count << " records of " << c.record_bytes << " bytes";
  }
}

}  // namespace
}  // namespace hydrokit::program_support
