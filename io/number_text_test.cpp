#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include <hydrokit/io/number_text.h>

namespace hydrokit::io {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(NumberText, RealsReadExactly) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1", 1},
      {"+2.5", 2.5},
      {".5", 0.5},
      {"5.", 5},
      {"1d3", 1000},
      {"1D-2", 0.01},
      {"2E+1", 20},
      {"0.1", 0.1},
      {"1e400", inf},
      {"-1e400", -inf},
      {"-Inf", -inf},
      {"infinity", inf},
      {"1e-400", 0},
      {"4.9e-324", 4.9e-324},
      {"179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
       "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
       "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
       "797826204144723168738177180919299881250404026184124858368",
       std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    double v = -1;
    ASSERT_EQ(parse_real(c.text, v), Parsed::ok) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << c.text;
  }
  double v = 0;
  ASSERT_EQ(parse_real("-0", v), Parsed::ok);
  EXPECT_TRUE(DoubleBits(v).negative() && DoubleBits(v).zero());
  ASSERT_EQ(parse_real("-1e-400", v), Parsed::ok);
  EXPECT_TRUE(DoubleBits(v).negative() && DoubleBits(v).zero());
  ASSERT_EQ(parse_real("NaN", v), Parsed::ok);
  EXPECT_TRUE(DoubleBits(v).nan());
}

TEST(NumberText, MalformedRealsLeaveTheValue) {
  for (const char* text : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "1x", "inf1", "0x10", "1e5.0",
                           "--1", " 1", "nana"}) {
    double v = 7;
    EXPECT_EQ(parse_real(text, v), Parsed::malformed) << text;
    EXPECT_EQ(v, 7) << text;
  }
}

TEST(NumberText, Integers) {
  struct Case {
    const char* text;
    Parsed parsed;
    std::int32_t value;  // when parsed
  } cases[] = {
      {"0", Parsed::ok, 0},
      {"+7", Parsed::ok, 7},
      {"-2147483648", Parsed::ok, std::numeric_limits<std::int32_t>::min()},
      {"2147483647", Parsed::ok, std::numeric_limits<std::int32_t>::max()},
      {"2147483648", Parsed::out_of_range, 0},
      {"-2147483649", Parsed::out_of_range, 0},
      {"99999999999999999999999", Parsed::out_of_range, 0},
      {"", Parsed::malformed, 0},
      {"-", Parsed::malformed, 0},
      {"1.0", Parsed::malformed, 0},
      {"1e3", Parsed::malformed, 0},
  };
  for (const auto& c : cases) {
    std::int32_t v = 0;
    EXPECT_EQ(parse_integer(c.text, v), c.parsed) << c.text;
    if (c.parsed == Parsed::ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberText, FieldDigits) {
  char out[max_form_size];
  const auto fixed = [&](double v, int d) { return std::string(out, fixed_form(v, d, out)); };
  const auto exponent = [&](double v, int d) { return std::string(out, exponent_form(v, d, out)); };
  const auto integer = [&](std::int32_t v, int m) {
    return std::string(out, integer_form(v, m, out));
  };
  // Ties go to even, on the exact binary value; no decimals still write the point.
  EXPECT_EQ(fixed(0.125, 2), "0.12");
  EXPECT_EQ(fixed(0.375, 2), "0.38");
  EXPECT_EQ(fixed(2.5, 0), "2.");
  EXPECT_EQ(fixed(0.1, 20), "0.10000000000000000555");
  EXPECT_EQ(fixed(-0.0, 1), "-0.0");
  EXPECT_EQ(fixed(-0.001, 2), "-0.00");
  EXPECT_EQ(fixed(1e22, 1), "10000000000000000000000.0");
  EXPECT_EQ(fixed(9.5, 0), "10.");
  EXPECT_EQ(exponent(0.0, 3), "0.000E+00");
  EXPECT_EQ(exponent(1234.5, 3), "0.123E+04");
  EXPECT_EQ(exponent(0.09995, 3), "0.999E-01");
  EXPECT_EQ(exponent(9.9996, 4), "0.1000E+02");
  EXPECT_EQ(exponent(-1e-100, 2), "-0.10E-99");
  EXPECT_EQ(exponent(1e100, 2), "0.10+101");
  EXPECT_EQ(integer(7, 3), "007");
  EXPECT_EQ(integer(-5, 3), "-005");
  EXPECT_EQ(integer(std::numeric_limits<std::int32_t>::min(), 0), "-2147483648");
}

}  // namespace
}  // namespace hydrokit::io
