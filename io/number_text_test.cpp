// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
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

// The scans read eight bytes at a time where eight remain before the end they are given, and one
// at a time elsewhere: both paths must stop at the same byte, refuse the same texts and give the
// same bits, at every place where the buffer may end, and a value must be what the general exact
// path reads of the same text.
struct Scanned {
  std::ptrdiff_t stop;  // -1: refused
  std::uint64_t bits;
};

template <bool words>
Scanned scanned_real(const std::string& text, std::size_t size) {
  double v = 0;
  const char* const stop =
      scan_detail::scan_short_decimal<words>(text.data(), text.data() + size, v);
  return {stop ? stop - text.data() : -1, stop ? std::bit_cast<std::uint64_t>(v) : 0};
}

template <bool words>
Scanned scanned_integer(const std::string& text, std::size_t size) {
  std::int32_t v = 0;
  const char* const stop = scan_detail::scan_integer<words>(text.data(), text.data() + size, v);
  return {stop ? stop - text.data() : -1, stop ? static_cast<std::uint32_t>(v) : 0u};
}

// What the general exact path reads of text[0, stop): from_chars, or strtod on 32-bit x86, whose
// from_chars rounds some values twice.
double exact_reading_of(const std::string& text) {
  double v = 0;
  EXPECT_EQ(parse_real_exactly(text, v), Parsed::ok) << text;
  return v;
}

void expect_same_scans(const std::string& text) {
  for (std::size_t size = 0; size <= text.size(); ++size) {
    const Scanned real = scanned_real<true>(text, size);
    const Scanned real_bytes = scanned_real<false>(text, size);
    ASSERT_EQ(real.stop, real_bytes.stop) << '"' << text << "\" cut at " << size;
    ASSERT_EQ(real.bits, real_bytes.bits) << '"' << text << "\" cut at " << size;
    if (real.stop >= 0) {
      const double want = exact_reading_of(text.substr(0, static_cast<std::size_t>(real.stop)));
      ASSERT_EQ(real.bits, std::bit_cast<std::uint64_t>(want)) << '"' << text << '"';
    }
    const Scanned integer = scanned_integer<true>(text, size);
    const Scanned integer_bytes = scanned_integer<false>(text, size);
    ASSERT_EQ(integer.stop, integer_bytes.stop) << '"' << text << "\" cut at " << size;
    ASSERT_EQ(integer.bits, integer_bytes.bits) << '"' << text << "\" cut at " << size;
    if (integer.stop >= 0) {
      std::string digits = text.substr(0, static_cast<std::size_t>(integer.stop));
      if (digits[0] == '+') digits.erase(0, 1);
      std::int32_t want = 0;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), want);
      ASSERT_TRUE(result.ec == std::errc() && result.ptr == digits.data() + digits.size()) << text;
      ASSERT_EQ(integer.bits, static_cast<std::uint32_t>(want)) << '"' << text << '"';
    }
  }
}

TEST(NumberText, ScansReadEightDigitsAtATimeAsOneAtATime) {
  const char* const hard[] = {
      // the programs' own forms
      "12.345678 ", "-0.0123 ", "12.3 ", "2019 ", "0.1 12.114\n", "101.7547 ", "10.6105 0.255 ",
      // a number ending on each of the eight bytes of a load, and beyond
      "1234567.", "1234567.8", "123456.7", "1234567 ", "12345678 ", "123456789 ", "1.234567",
      "1.2345678", ".1234567", ".12345678", "0.00000001 ", "1234567.12345678901 ",
      // integer limits: ten digits, 2^31
      "2147483647 ", "2147483648 ", "-2147483648 ", "-2147483649 ", "9999999999 ", "12345678901 ",
      "+0000000001 ", "00000000000 ",
      // 2^53 and its neighbours, 19 and 20 digits
      "9007199254740992 ", "9007199254740993 ", "9007199254740991 ", "900719925474099.3 ",
      "9007199254.740992e5 ", "1234567890123456789 ", "12345678901234567890 ",
      "0.000000000000000001 ", "0.0000000000000000001 ", "00000000000000000001 ",
      // exponents: four digits at most, powers of ten up to 22
      "1e22 ", "1e23 ", "1.5e-21 ", "12345678e-22 ", "1e0022 ", "1e00022 ", "1.25D+3 ", "7e ",
      "7e+ ", "7.e-1 ",
      // no digits, signs alone, garbage after
      ". ", "- ", "+. ", "-.e1 ", "e1 ", "1.2.3 ", "12345678x", "1234.5678/", "9:", "0/",
      "1234567\xff", "12345678\x80"};
  for (const char* text : hard) expect_same_scans(text);
  expect_same_scans(std::string("1\0\0\0\0\0\0\0.5", 10));
  // Every byte after every count of digits up to ten, and after a point within a load.
  for (int count = 0; count <= 10; ++count) {
    for (int byte = 0; byte < 256; ++byte) {
      const std::string digits =
          std::string("9876543210").substr(0, static_cast<std::size_t>(count));
      const char c = static_cast<char>(byte);
      expect_same_scans(digits + c + "5 ");
      expect_same_scans("1." + digits + c + "5 ");
    }
  }
}

TEST(NumberText, RandomTextsScanAsOneAtATime) {
  std::mt19937_64 random(22);
#if defined(__SANITIZE_ADDRESS__)
  const int trials = 20000;
#else
  const int trials = 200000;
#endif
  const auto pick = [&](std::uint64_t n) { return static_cast<std::size_t>(random() % n); };
  const std::string alphabet = "0123456789.-+eEdD x/:\n";
  for (int trial = 0; trial < trials; ++trial) {
    std::string text;
    if (pick(3) == 0) {
      // Anything, but mostly digits.
      const std::size_t length = 1 + pick(25);
      for (std::size_t k = 0; k < length; ++k) {
        text += pick(2) ? static_cast<char>('0' + pick(10)) : alphabet[pick(alphabet.size())];
      }
    } else {
      // A number: a sign, digits with a point, an exponent, then what follows.
      if (pick(4) == 0) text += pick(2) ? '-' : '+';
      const std::size_t digits = pick(pick(3) == 0 ? 22 : 12);
      const std::size_t point = pick(digits + 2);  // digits + 1: no point
      for (std::size_t k = 0; k < digits; ++k) {
        if (k == point) text += '.';
        text += static_cast<char>('0' + (pick(4) == 0 ? 0 : pick(10)));
      }
      if (point == digits) text += '.';
      if (pick(4) == 0) {
        text += "eEdD"[pick(4)];
        if (pick(2)) text += pick(2) ? '-' : '+';
        for (std::size_t k = pick(6); k > 0; --k) text += static_cast<char>('0' + pick(3));
      }
      text += alphabet[pick(alphabet.size())];
      for (std::size_t k = pick(10); k > 0; --k) text += static_cast<char>('0' + pick(10));
    }
    expect_same_scans(text);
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
