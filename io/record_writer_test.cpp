// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/messages.h>
#include <hydrokit/io/record_writer.h>

namespace hydrokit::io {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One field as the writer lays it out.
template <class F, class V>
std::string field_text(const F& field, V value) {
  char out[1100];
  return std::string(out, write_field(out, field, value));
}

template <class F, class V>
struct Case {
  F field;
  V value;
  const char* expected;
};

template <class F, class V>
void check(const std::vector<Case<F, V>>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(field_text(c.field, c.value), c.expected)
        << "width " << c.field.width << " of " << c.value;
  }
}

using Integers = std::vector<Case<IntegerField, std::int32_t>>;
using Fixed = std::vector<Case<FixedField, double>>;
using Exponents = std::vector<Case<ExponentField, double>>;

TEST(Writer, Integers) {
  check(Integers{
      {IntegerField{4}, 196, " 196"},
      {IntegerField{4}, -123, "-123"},
      {IntegerField{5}, 0, "    0"},
      {IntegerField{3, 3}, 7, "007"},
      {IntegerField{3, 3}, 61, "061"},
      {IntegerField{6, 4}, -7, " -0007"},
      {IntegerField{11}, std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      // Too wide for the field: asterisks, the sign counted.
      {IntegerField{3, 3}, -5, "***"},
      {IntegerField{3, 3}, 1000, "***"},
      {IntegerField{4}, -1234, "****"},
      {IntegerField{2}, 100, "**"},
  });
}

TEST(Writer, FixedPoint) {
  check(Fixed{
      {FixedField{5, 1}, 1.5, "  1.5"},
      {FixedField{9, 6}, 3.84, " 3.840000"},
      {FixedField{6, 3}, 9.9995, " 9.999"},  // the double lies below the tie
      {FixedField{6, 3}, 9.9996, "10.000"},  // the carry reaches the integer part
      {FixedField{4, 2}, 0.125, "0.12"},     // an exact tie rounds to even
      {FixedField{4, 2}, 0.375, "0.38"},
      {FixedField{5, 0}, 2.5, "   2."},
      {FixedField{5, 0}, 0.4, "   0."},
      {FixedField{16, 10}, 800.0, "  800.0000000000"},
      {FixedField{11, 3}, -1.3, "     -1.300"},
      // The minus sign stays on a negative zero and on what rounds to zero.
      {FixedField{5, 1}, -0.0, " -0.0"},
      {FixedField{5, 1}, -0.04, " -0.0"},
      {FixedField{6, 3}, -1e-300, "-0.000"},
      // The 0 before the point goes only when the field is otherwise too short.
      {FixedField{3, 2}, 0.125, ".12"},
      {FixedField{4, 2}, -0.125, "-.12"},
      {FixedField{1, 0}, 0.4, "."},
      {FixedField{3, 2}, -0.125, "***"},
      {FixedField{8, 1}, 1e7, "********"},
      {FixedField{13, 6}, 1e300, "*************"},
      {FixedField{5, 1}, 4.9e-324, "  0.0"},
  });
}

TEST(Writer, Exponent) {
  check(Exponents{
      {ExponentField{15, 8}, 1.1, " 0.11000000E+01"},
      {ExponentField{15, 8}, -0.1, "-0.10000000E+00"},
      {ExponentField{20, 12}, 2.0, "  0.200000000000E+01"},
      {ExponentField{20, 12}, 0.0, "  0.000000000000E+00"},
      {ExponentField{20, 12}, -0.0, " -0.000000000000E+00"},
      {ExponentField{10, 3}, 9.9996, " 0.100E+02"},
      {ExponentField{10, 3}, 0.125, " 0.125E+00"},
      {ExponentField{10, 3}, 0.12345, " 0.123E+00"},
      {ExponentField{10, 1}, 0.25, "   0.2E+00"},
      // Exponents beyond 99 take three digits in place of the E.
      {ExponentField{10, 3}, 1e-100, " 0.100E-99"},
      {ExponentField{10, 3}, 1e100, " 0.100+101"},
      {ExponentField{10, 3}, 1e-101, " 0.100-100"},
      {ExponentField{12, 3}, 4.9e-324, "   0.494-323"},
      {ExponentField{15, 8}, std::numeric_limits<double>::max(), " 0.17976931+309"},
      {ExponentField{16, 10}, 5.41e-9, "0.5410000000E-08"},
      {ExponentField{9, 3}, -1.0, "-.100E+01"},
      {ExponentField{8, 3}, -1.0, "********"},
      {ExponentField{8, 3}, 1.0, ".100E+01"},
  });
}

TEST(Writer, NotANumberAndInfinity) {
  check(Fixed{
      {FixedField{5, 1}, nan, "  NaN"},
      {FixedField{3, 1}, nan, "NaN"},
      {FixedField{2, 1}, nan, "**"},
      {FixedField{8, 1}, inf, "Infinity"},
      {FixedField{7, 1}, inf, "    Inf"},
      {FixedField{3, 1}, inf, "Inf"},
      {FixedField{2, 1}, inf, "**"},
      {FixedField{9, 1}, -inf, "-Infinity"},
      {FixedField{8, 1}, -inf, "    -Inf"},
      {FixedField{4, 1}, -inf, "-Inf"},
      {FixedField{3, 1}, -inf, "***"},
  });
  check(Exponents{
      {ExponentField{20, 12}, -nan, "                 NaN"},
      {ExponentField{20, 12}, inf, "            Infinity"},
  });
}

TEST(Writer, Records) {
  constexpr Layout date{IntegerField{4}, Blanks{1}, IntegerField{2}, Blanks{1},
                        IntegerField{2}, Blanks{1}, IntegerField{3}};
  EXPECT_EQ(record_text(date, 2024, 7, 15, 196), "2024  7 15 196\n");
  EXPECT_EQ(record_text(Layout{TextField{"--- Average ---"}}), "--- Average ---\n");
  constexpr Layout result{TextField{"# a   : "}, ExponentField{15, 8}};
  EXPECT_EQ(record_text(result, 1.1), "# a   :  0.11000000E+01\n");
  constexpr Layout listing{IntegerField{6}, FixedField{11, 3}};
  EXPECT_EQ(record_text(listing, 7, 1.0), "     7      1.000\n");
}

TEST(Writer, RowsOfCells) {
  constexpr Layout real_cell{Blanks{1}, FixedField{4, 1}};
  std::string out;
  RecordWriter writer(out);
  const double values[] = {1.5, -2.0, 30.25};
  writer.write_row(real_cell, values);
  writer.write_row(real_cell, std::span<const double>());
  writer.flush();
  EXPECT_EQ(out, "  1.5 -2.0 30.2\n\n");
}

// The digits of fixed and exponent fields are the exact decimal rounding of the double: compare
// them with the C library's printf, an independent exact source, over doubles of every binary
// exponent.
TEST(Writer, DigitsAgreeWithPrintf) {
  std::mt19937_64 random(20261221);
  char expected[2000];
  for (int trial = 0; trial < 200000; ++trial) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v)) continue;
    const int digits = static_cast<int>(random() % 18);
    if (std::fabs(v) < 1e30) {
      std::snprintf(expected, sizeof expected, "%.*f%s", digits, v, digits == 0 ? "." : "");
      const std::string got = field_text(FixedField{60, digits}, v);
      const std::size_t first = got.find_first_not_of(' ');
      ASSERT_EQ(got.substr(first), expected) << digits << " decimals of " << v;
    }
    const int significant = digits + 1;
    std::snprintf(expected, sizeof expected, "%.*e", significant - 1, v);
    // d.ddde±x from printf is 0.dddd with the exponent one higher.
    const char* e = std::strchr(expected, 'e');
    const int exponent = v == 0 ? 0 : std::atoi(e + 1) + 1;
    std::string mantissa;
    for (const char* p = expected; p != e; ++p) {
      if (*p >= '0' && *p <= '9') mantissa += *p;
    }
    char exponent_text[8];
    std::snprintf(exponent_text, sizeof exponent_text, std::abs(exponent) > 99 ? "%+04d" : "E%+03d",
                  exponent);
    const std::string want =
        std::string(v < 0 || std::signbit(v) ? "-" : "") + "0." + mantissa + exponent_text;
    const std::string got = field_text(ExponentField{40, significant}, v);
    ASSERT_EQ(got.substr(got.find_first_not_of(' ')), want) << significant << " digits of " << v;
  }
}

// Values of the size reports hold, and exact binary ties, at every number of decimals.
TEST(Writer, FixedDigitsOfEverydayValuesAgreeWithPrintf) {
  std::mt19937_64 random(7);
  char expected[400];
  for (int trial = 0; trial < 300000; ++trial) {
    const int decimals = static_cast<int>(random() % 19);
    double v = 0;
    switch (trial % 3) {
      case 0:  // a measurement-like value with a handful of digits
        v = static_cast<double>(random() % 2000001) / std::pow(10.0, random() % 9);
        break;
      case 1:  // an exact tie or near-tie: k / 2^j
        v = static_cast<double>(random() % 100000) /
            std::ldexp(1.0, static_cast<int>(random() % 30));
        break;
      default:  // anything from 1e-20 to 1e22
        v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 120);
    }
    if (random() % 2) v = -v;
    std::snprintf(expected, sizeof expected, "%.*f%s", decimals, v, decimals == 0 ? "." : "");
    const std::string got = field_text(FixedField{60, decimals}, v);
    const std::size_t first = got.find_first_not_of(' ');
    ASSERT_EQ(got.substr(first == std::string::npos ? got.size() : first), expected)
        << decimals << " decimals of " << v;
  }
}

TEST(Writer, RaisesNoFloatingPointFlag) {
  fp::clear_flags();
  const double tiny = 4.9e-324;
  constexpr FixedField fixed{9, 3};
  constexpr ExponentField exponent{12, 4};
  constexpr Layout line{fixed,    fixed,    fixed,    fixed,    fixed,
                        exponent, exponent, exponent, exponent, exponent};
  record_text(line, nan, -nan, inf, tiny, -tiny, nan, inf, tiny, -0.0, 1e308);
  EXPECT_EQ(fp::raised_flags(), 0u);
}

TEST(Writer, BuffersAcrossManyRecordsAndLongTexts) {
  std::string out;
  RecordWriter writer(out);
  constexpr Layout line{IntegerField{6}, FixedField{11, 3}};
  for (int i = 1; i <= 100000; ++i) writer.write(line, i, 0.5);
  constexpr Layout wide{TextField{"a heading"}, Blanks{1000}, Blanks{1000}, Blanks{1000}};
  for (int i = 0; i < 100; ++i) writer.write(wide);
  const std::string long_text(300000, 'x');
  writer.write_text(long_text);
  writer.flush();
  EXPECT_EQ(out.size(), 100000u * 18 + 100u * wide.columns() + 100u + long_text.size());
  EXPECT_EQ(out.substr(18 * 99999, 18), "100000      0.500\n");
}

TEST(Writer, AFailedWriteIsReportedAndStaysFailed) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  RecordWriter writer("standard output", fd);
  writer.write(Layout{TextField{"text"}});
  try {
    writer.flush();
    FAIL();
  } catch (const OutputError& e) {
    EXPECT_EQ(e.what(), "standard output" + std::string(cannot_write) + "No space left on device");
    EXPECT_FALSE(e.broken_pipe());
  }
  EXPECT_THROW(writer.flush(), OutputError);
  ::close(fd);
}

// A fixed field of any width, as the writer lays it out from integer digits: what printf's exact
// digits give under the layout rules (the 0 before the point dropped when only that makes the form
// fit, asterisks when nothing does).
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

TEST(Writer, NarrowFixedFieldsAgreeWithPrintf) {
  std::mt19937_64 random(13);
  for (int trial = 0; trial < 300000; ++trial) {
    const int decimals = static_cast<int>(random() % 8);
    const int width = 1 + static_cast<int>(random() % 14);
    double v = static_cast<double>(random() % 2000001) / std::pow(10.0, random() % 9);
    if (trial % 4 == 0) v = std::ldexp(static_cast<double>(random() % 4096), -12);  // ties
    if (random() % 2) v = -v;
    ASSERT_EQ(field_text(FixedField{width, decimals}, v), printf_field(v, width, decimals))
        << "width " << width << ", " << decimals << " decimals of " << v;
  }
}

// An integer field of any width under the layout rules, from printf's digits.
std::string printf_field(std::int32_t v, int width, int least_digits) {
  char form[32];
  std::snprintf(form, sizeof form, "%.*d", least_digits, v);
  const std::string text = form;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

// Records under layouts known at compile time, where the writer's fields fold to their widths
// and decimals: the same text as printf's digits under the layout rules, field by field, over
// everyday values, ties, the values that round up to one more digit, zeros of either sign,
// subnormals, values about 2^31, huge values, NaN and the infinities (by name, as a lone field
// writes them: printf names them otherwise).
TEST(Writer, RecordsOfConstantLayoutsAgreeWithPrintf) {
  static constexpr Layout day{IntegerField{4},  Blanks{1},        IntegerField{2, 2},
                              FixedField{9, 6}, Blanks{1},        FixedField{13, 6},
                              FixedField{5, 1}, TextField{" | "}, FixedField{8, 1}};
  static constexpr Layout narrow{IntegerField{3, 2}, FixedField{4, 2}, FixedField{3, 2},
                                 FixedField{2, 0},   FixedField{1, 0}, FixedField{12, 9}};
  std::mt19937_64 random(2026);
  const double specials[] = {0.0,          -0.0,          4.9e-324,     -2.2e-308,    0.125,
                             -0.125,       9.99995,       9.9999996,    99.95,        -0.05,
                             2147483647.5, -2147483648.0, 2147483648.0, 4294967296.0, 1e300,
                             -1e22,        nan,           -nan,         inf,          -inf};
  const auto value = [&] {
    switch (random() % 4) {
      case 0:
        return specials[random() % std::size(specials)];
      case 1:  // a tie or near-tie: k / 2^j
        return static_cast<double>(static_cast<std::int64_t>(random() % 200001) - 100000) /
               std::ldexp(1.0, static_cast<int>(random() % 30));
      default:  // a measurement-like value with a handful of digits
        return static_cast<double>(static_cast<std::int64_t>(random() % 20000001) - 10000000) /
               std::pow(10.0, static_cast<double>(random() % 9));
    }
  };
  const auto fixed = [](double v, int width, int decimals) {
    return std::isfinite(v) ? printf_field(v, width, decimals)
                            : field_text(FixedField{width, decimals}, v);
  };
  for (int trial = 0; trial < 100000; ++trial) {
    const auto i = static_cast<std::int32_t>(random());
    const std::int32_t small = static_cast<std::int32_t>(random() % 2001) - 1000;
    const double a = value(), b = value(), c = value(), d = value(), e = value(), f = value();
    ASSERT_EQ(record_text(day, small, i % 200, a, b, c, d),
              printf_field(small, 4, 1) + " " + printf_field(i % 200, 2, 2) + fixed(a, 9, 6) + " " +
                  fixed(b, 13, 6) + fixed(c, 5, 1) + " | " + fixed(d, 8, 1) + "\n")
        << small << " " << i % 200 << " " << a << " " << b << " " << c << " " << d;
    ASSERT_EQ(record_text(narrow, i, a, b, c, e, f), printf_field(i, 3, 2) + fixed(a, 4, 2) +
                                                         fixed(b, 3, 2) + fixed(c, 2, 0) +
                                                         fixed(e, 1, 0) + fixed(f, 12, 9) + "\n")
        << i << " " << a << " " << b << " " << c << " " << e << " " << f;
  }
}

TEST(Writer, NarrowIntegerFields) {
  check(Integers{
      {IntegerField{1}, 0, "0"},
      {IntegerField{1}, -1, "*"},
      {IntegerField{2}, -1, "-1"},
      {IntegerField{3, 3}, 7, "007"},
      {IntegerField{4, 3}, -7, "-007"},
      {IntegerField{3, 3}, -7, "***"},
      {IntegerField{11}, INT32_MIN, "-2147483648"},
      {IntegerField{10}, INT32_MIN, "**********"},
      {IntegerField{6}, 123456, "123456"},
      {IntegerField{6}, 1234567, "******"},
  });
}

}  // namespace
}  // namespace hydrokit::io
