// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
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

// parse_real and the general path agree on whether the token is a real and on its bits.
void expect_same_reading(const std::string& token) {
  double fast = 0, exact = 0;
  const Parsed fast_status = parse_real(token, fast);
  const Parsed exact_status = parse_real_exactly(token, exact);
  ASSERT_EQ(fast_status, exact_status) << token;
  if (fast_status == Parsed::ok) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(exact)) << token;
  }
}

TEST(NumberText, ShortDecimalsReadAsTheGeneralPathReadsThem) {
  const char* const hard[] = {
      // zeros and signs
      "0", "-0", "+0", "0.0", "-0.0", "-.0", "0e0", "-0e-400", "0e999", "000000000000000000000000",
      // the point alone and at either end
      ".5", "5.", ".", "-.", "+.5", "1.e5", ".e5", "-5.e-1",
      // the bounds of the fast path: 2^53, 19 digits, powers of ten up to 22
      "9007199254740992", "9007199254740993", "-9007199254740993", "9007199254740991e22",
      "9007199254740993e-22", "1e22", "1e23", "1e-22", "1e-23", "123456789012345678",
      "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
      "0.00000000000000000000000000001", "1.00000000000000000000", "100000000000000000000e-20",
      "00000000000000000000000000001.5", "4503599627370497.5", "0.3", "0.1", "2.675", "1e0022",
      "1e00022", "1e-0022", "7.2057594037927933e16",
      // ties and near-ties of binary rounding, beyond the fast path
      "9007199254740993.0", "2.2250738585072011e-308", "2.2250738585072014e-308",
      "1.7976931348623157e308", "1.7976931348623159e308", "4.9e-324", "2.4703282292062327e-324",
      // D exponents, either case, and signed exponents
      "1D5", "1d-5", "-2.5D+3", "1.5E+02", "1.5e-02",
      // not reals
      "", "+", "-", "--1", "1e", "1e+", "1e-", "e5", "1.5x", "1e5x", "1,5", "0x10", "1e5.5", "nan",
      "-Inf", "Infinity", "infinit", "1..2", "1e1e1"};
  for (const char* token : hard) expect_same_reading(token);
}

TEST(NumberText, RandomDecimalsReadAsTheGeneralPathReadsThem) {
  std::mt19937_64 random(12);
  for (int trial = 0; trial < 400000; ++trial) {
    std::string token;
    const auto pick = [&](std::uint64_t n) { return static_cast<std::size_t>(random() % n); };
    if (pick(4) == 0) token += pick(2) ? '-' : '+';
    const std::size_t digits = 1 + pick(pick(3) == 0 ? 24 : 17);
    const std::size_t point = pick(digits + 2);  // digits + 1: no point
    for (std::size_t k = 0; k < digits; ++k) {
      if (k == point) token += '.';
      token += static_cast<char>('0' + (pick(5) == 0 ? 0 : pick(10)));
    }
    if (point == digits) token += '.';
    if (pick(3) == 0) {
      token += "eEdD"[pick(4)];
      if (pick(2)) token += pick(2) ? '-' : '+';
      token += std::to_string(pick(pick(4) == 0 ? 400 : 30));
    }
    expect_same_reading(token);
  }
}

// The digits of every count of them, at each power of ten: integers up to 32 bits, and the
// integers of fixed fields, exact in doubles up to 2^53.
TEST(NumberText, DigitsAtEveryPowerOfTen) {
  char out[max_form_size];
  std::int64_t power = 1;
  for (int k = 1; k <= 9; ++k) {
    power *= 10;
    for (const std::int64_t v : {power - 1, power, -power, 1 - power}) {
      const auto value = static_cast<std::int32_t>(v);
      EXPECT_EQ(std::string(out, integer_form(value, 1, out)), std::to_string(value));
    }
  }
  EXPECT_EQ(std::string(out, integer_form(42, 5, out)), "00042");
  EXPECT_EQ(std::string(out, integer_form(INT32_MIN, 1, out)), "-2147483648");
  power = 1;
  for (int k = 1; k <= 15; ++k) {
    power *= 10;
    for (const std::int64_t v : {power - 1, power}) {
      EXPECT_EQ(std::string(out, fixed_form(static_cast<double>(v), 2, out)),
                std::to_string(v) + ".00");
    }
  }
  // Scaled integers of up to 20 digits: 18446744073709551615 is the largest that 64 bits hold.
  EXPECT_EQ(std::string(out, fixed_form(99.5, 17, out)), "99.50000000000000000");
  EXPECT_EQ(std::string(out, fixed_form(184.4674407370955, 17, out)), "184.46744073709550094");
}

}  // namespace
}  // namespace hydrokit::io
