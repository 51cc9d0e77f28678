// SPDX-License-Identifier: MIT
#include "linfit/linfit_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/record_writer.h>

#include "linfit/report_layout.h"

namespace hydrokit::linfit {
namespace {

TEST(ListedAbscissa, TruncatesTowardZeroOrFillsTheFieldWithAsterisks) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    const char* field;
  };
  // The cases sit on both sides of the limits: -99999.99 truncates to -99999, which just fills six
  // columns, while 1e6 would need seven.
  const Case cases[] = {
      {9.75, "     9"},    {-0.5, "     0"},         {-0.0, "     0"},      {2.7, "     2"},
      {-2.7, "    -2"},    {999999.99, "999999"},    {-99999.99, "-99999"}, {1e6, "******"},
      {-100000, "******"}, {3e9, "******"},          {-1e300, "******"},    {inf, "******"},
      {-inf, "******"},    {std::nan(""), "******"},
  };
  // Takes the first field from the report's own listing line, so the test follows any change of
  // its width.
  static constexpr io::Layout field{std::get<0>(report::listing_line.fields())};
  for (const Case& c : cases) {
    fp::clear_flags();
    const std::int32_t listed = listed_abscissa(c.x);
    // Checked before record_text runs, so that only listed_abscissa can have raised a flag.
    EXPECT_EQ(fp::raised_flags(), 0u) << c.x;
    EXPECT_EQ(io::record_text(field, listed), std::string(c.field) + "\n") << c.x;
  }
}

}  // namespace
}  // namespace hydrokit::linfit
