/*
 * Checks the parsed form of a format through its public accessors: the expanded descriptors, the
 * place where repetition resumes, whether repeating reaches data, and the errors for malformed
 * text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <hydrokit/io/format.h>

namespace hydrokit::io {
namespace {

using Kind = Descriptor::Kind;

TEST(Format, ExpandsCountsOnDescriptorsAndGroups) {
  const Format f("(I4,2(1x,I2),1x,I3.3,F9.6,E15.8,A)");
  const std::vector<Descriptor> expected = {
      {Kind::integer, 4, 0},   {Kind::skip, 1, 0}, {Kind::integer, 2, 0}, {Kind::skip, 1, 0},
      {Kind::integer, 2, 0},   {Kind::skip, 1, 0}, {Kind::integer, 3, 3}, {Kind::fixed, 9, 6},
      {Kind::exponent, 15, 8}, {Kind::text, 0, 0}};
  // A span has no ==, so the descriptors are copied into a vector to compare.
  EXPECT_EQ(std::vector<Descriptor>(f.descriptors().begin(), f.descriptors().end()), expected);
}

// The size counts expanded descriptors: the nested case has 2 from its first group and 3 * (2 + 1)
// from its second, 11 in all, with the second starting at 2.
TEST(Format, RepeatsFromTheLastTopLevelGroup) {
  struct Case {
    const char* text;
    std::size_t repeat_start;
    std::size_t size;
  } cases[] = {
      {"(I2)", 0, 1},
      {"(10(1x,E20.12))", 0, 20},
      {"(A,2(I2),F5.1)", 1, 4},
      {"(2(I1),3(2(I1),1X))", 2, 11},  // nested groups do not count, the outer one does
      {"(3I2)", 0, 3},
      {" ( 2 ( i1 , 1x ) , f5.1 ) ", 0, 5},
  };
  for (const auto& c : cases) {
    const Format f(c.text);
    EXPECT_EQ(f.repeat_start(), c.repeat_start) << c.text;
    EXPECT_EQ(f.descriptors().size(), c.size) << c.text;
  }
}

TEST(Format, KnowsWhetherRepeatingMakesProgress) {
  EXPECT_TRUE(Format("(A,2(I2))").repeat_has_data());
  // The I2 lies before the repeated group, which holds only blanks, so it does not count.
  EXPECT_FALSE(Format("(I2,3(1X))").repeat_has_data());
  EXPECT_FALSE(Format("()").repeat_has_data());
}

// In the last case each count is within 1000; it is the expanded total that passes the limit of
// 10000.
TEST(Format, RejectsMalformedFormats) {
  for (const char* text :
       {"", "I3", "(I3", "(I3))", "(I3) x", "(Q3)", "(I)", "(I0)", "(F5)", "(F5.)", "(E5.0)",
        "(I3.4)", "(X)", "(0X)", "(2000X)", "(I3,)", "(,I3)", "(A5)", "(1000(1000(1000I1)))"}) {
    EXPECT_THROW(Format{text}, std::invalid_argument) << text;
  }
}

TEST(Format, NamesThePositionOfTheFault) {
  try {
    Format f("(I4,Q2)");
    FAIL();
  } catch (const std::invalid_argument& e) {
    // Positions count from 1: Q is at index 4, hence 5.
    EXPECT_STREQ(e.what(),
                 "format \"(I4,Q2)\", position 5: expected an edit descriptor (A, I, F, E, X) or "
                 "a group");
  }
}

}  // namespace
}  // namespace hydrokit::io
