// The fast paths of number text against their slow references: reals read by the short
// decimal path against the general exact conversion, fields laid out from integer digits
// against printf's exact digits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <hydrokit/io/number_text.h>
#include <hydrokit/io/record_writer.h>

namespace hydrokit::io {
namespace {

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
    const auto pick = [&](std::uint64_t n) { return random() % n; };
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

TEST(NumberText, IntegerDigits) {
  EXPECT_EQ(digit_count(0), 1);
  EXPECT_EQ(digit_count(9), 1);
  EXPECT_EQ(digit_count(10), 2);
  EXPECT_EQ(digit_count(18446744073709551615u), 20);
  for (int k = 1; k <= 19; ++k) {
    EXPECT_EQ(digit_count(powers_of_ten[k] - 1), k);
    EXPECT_EQ(digit_count(powers_of_ten[k]), k + 1);
  }
  char out[24];
  EXPECT_EQ(std::string(put_digits(42, 5, out + 24), 5), "00042");
  EXPECT_EQ(std::string(put_digits(18446744073709551615u, 20, out + 20), 20),
            "18446744073709551615");
}

// Fw.d in a field of any width: what printf's exact digits give under the layout rules (the 0
// before the point dropped when only that makes the form fit, asterisks when nothing does).
std::string printf_field(double v, int width, int decimals) {
  char form[512];
  std::snprintf(form, sizeof form, "%.*f%s", decimals, v, decimals == 0 ? "." : "");
  std::string text = form;
  const std::size_t at = text[0] == '-' ? 1 : 0;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() == w + 1 && text.compare(at, 2, "0.") == 0) text.erase(at, 1);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

TEST(NumberText, NarrowFixedFieldsAgreeWithPrintf) {
  std::mt19937_64 random(13);
  for (int trial = 0; trial < 300000; ++trial) {
    const int decimals = static_cast<int>(random() % 8);
    const int width = 1 + static_cast<int>(random() % 14);
    double v = static_cast<double>(random() % 2000001) / std::pow(10.0, random() % 9);
    if (trial % 4 == 0) v = std::ldexp(static_cast<double>(random() % 4096), -12);  // ties
    if (random() % 2) v = -v;
    const std::string format = "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
    ASSERT_EQ(format_records(Format(format), v), printf_field(v, width, decimals) + "\n")
        << format << " " << v;
  }
}

TEST(NumberText, NarrowIntegerFields) {
  struct Case {
    const char* format;
    std::int32_t value;
    const char* expected;
  } cases[] = {
      {"(I1)", 0, "0"},
      {"(I1)", -1, "*"},
      {"(I2)", -1, "-1"},
      {"(I3.3)", 7, "007"},
      {"(I4.3)", -7, "-007"},
      {"(I3.3)", -7, "***"},
      {"(I11)", INT32_MIN, "-2147483648"},
      {"(I10)", INT32_MIN, "**********"},
      {"(I6)", 123456, "123456"},
      {"(I6)", 1234567, "******"},
      {"(I5.0)", 0, "    0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_records(Format(c.format), c.value), std::string(c.expected) + "\n")
        << c.format << " " << c.value;
  }
}

}  // namespace
}  // namespace hydrokit::io
