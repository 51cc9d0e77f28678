#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/record_writer.h>

namespace hydrokit::io {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Field {
  const char* format;
  Item item;
  const char* expected;  // the record, without its newline
};

std::string one_record(const char* format, const Item& item) {
  std::string text = format_records(Format(format), std::span<const Item>(&item, 1));
  EXPECT_EQ(text.back(), '\n');
  text.pop_back();
  return text;
}

void check(const std::vector<Field>& fields) {
  for (const auto& f : fields) {
    EXPECT_EQ(one_record(f.format, f.item), f.expected)
        << f.format << " of " << (f.item.type == Item::Type::real ? f.item.real : f.item.integer);
  }
}

TEST(Writer, Integers) {
  check({
      {"(I4)", 196, " 196"},
      {"(I4)", -123, "-123"},
      {"(I5)", 0, "    0"},
      {"(I3.3)", 7, "007"},
      {"(I3.3)", 61, "061"},
      {"(I6.4)", -7, " -0007"},
      {"(I11)", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      // Too wide for the field: asterisks, the sign counted.
      {"(I3.3)", -5, "***"},
      {"(I3.3)", 1000, "***"},
      {"(I4)", -1234, "****"},
      {"(I2)", 100, "**"},
  });
}

TEST(Writer, FixedPoint) {
  check({
      {"(F5.1)", 1.5, "  1.5"},
      {"(F9.6)", 3.84, " 3.840000"},
      {"(F6.3)", 9.9995, " 9.999"},  // the double lies below the tie
      {"(F6.3)", 9.9996, "10.000"},  // the carry reaches the integer part
      {"(F4.2)", 0.125, "0.12"},     // an exact tie rounds to even
      {"(F4.2)", 0.375, "0.38"},
      {"(F5.0)", 2.5, "   2."},
      {"(F5.0)", 0.4, "   0."},
      {"(F16.10)", 800.0, "  800.0000000000"},
      {"(F11.3)", -1.3, "     -1.300"},
      // The minus sign stays on a negative zero and on what rounds to zero.
      {"(F5.1)", -0.0, " -0.0"},
      {"(F5.1)", -0.04, " -0.0"},
      {"(F6.3)", -1e-300, "-0.000"},
      // The 0 before the point goes only when the field is otherwise too short.
      {"(F3.2)", 0.125, ".12"},
      {"(F4.2)", -0.125, "-.12"},
      {"(F1.0)", 0.4, "."},
      {"(F3.2)", -0.125, "***"},
      {"(F8.1)", 1e7, "********"},
      {"(F13.6)", 1e300, "*************"},
      {"(F5.1)", 4.9e-324, "  0.0"},
  });
}

TEST(Writer, Exponent) {
  check({
      {"(E15.8)", 1.1, " 0.11000000E+01"},
      {"(E15.8)", -0.1, "-0.10000000E+00"},
      {"(E20.12)", 2.0, "  0.200000000000E+01"},
      {"(E20.12)", 0.0, "  0.000000000000E+00"},
      {"(E20.12)", -0.0, " -0.000000000000E+00"},
      {"(E10.3)", 9.9996, " 0.100E+02"},
      {"(E10.3)", 0.125, " 0.125E+00"},
      {"(E10.3)", 0.12345, " 0.123E+00"},
      {"(E10.1)", 0.25, "   0.2E+00"},
      // Exponents beyond 99 take three digits in place of the E.
      {"(E10.3)", 1e-100, " 0.100E-99"},
      {"(E10.3)", 1e100, " 0.100+101"},
      {"(E10.3)", 1e-101, " 0.100-100"},
      {"(E12.3)", 4.9e-324, "   0.494-323"},
      {"(E15.8)", std::numeric_limits<double>::max(), " 0.17976931+309"},
      {"(E16.10)", 5.41e-9, "0.5410000000E-08"},
      {"(E9.3)", -1.0, "-.100E+01"},
      {"(E8.3)", -1.0, "********"},
      {"(E8.3)", 1.0, ".100E+01"},
  });
}

TEST(Writer, NotANumberAndInfinity) {
  check({
      {"(F5.1)", nan, "  NaN"},
      {"(F3.1)", nan, "NaN"},
      {"(F2.1)", nan, "**"},
      {"(E20.12)", -nan, "                 NaN"},
      {"(F8.1)", inf, "Infinity"},
      {"(F7.1)", inf, "    Inf"},
      {"(F3.1)", inf, "Inf"},
      {"(F2.1)", inf, "**"},
      {"(E20.12)", inf, "            Infinity"},
      {"(F9.1)", -inf, "-Infinity"},
      {"(F8.1)", -inf, "    -Inf"},
      {"(F4.1)", -inf, "-Inf"},
      {"(F3.1)", -inf, "***"},
  });
}

TEST(Writer, Records) {
  struct Case {
    const char* format;
    std::vector<Item> items;
    const char* expected;
  } cases[] = {
      {"(I4,2(1x,I2),1x,I3)", {2024, 7, 15, 196}, "2024  7 15 196\n"},
      {"(A)", {"--- Average ---"}, "--- Average ---\n"},
      {"(A,E15.8)", {"# a   : ", 1.1}, "# a   :  0.11000000E+01\n"},
      {"(2(I1,2(I1)))", {1, 2, 3, 4, 5, 6}, "123456\n"},
      // Items run out: the record ends before the first data descriptor left without one, and
      // the blanks of nX before it are not written.
      {"(I6,3F11.3)", {7, 1.0}, "     7      1.000\n"},
      {"(I2,3X,I2)", {1}, " 1\n"},
      {"(10(1x,E20.12))", {}, "\n"},
      {"(A)", {}, "\n"},
      // The format runs out with items left: a new record from the last top-level group.
      {"(A,2(I2))", {"x", 1, 2, 3, 4, 5}, "x 1 2\n 3 4\n 5\n"},
      {"(I2,I3)", {1, 2, 3}, " 1  2\n 3\n"},
      {"(I1,2(1X,I1))", {1, 2, 3, 4, 5, 6, 7}, "1 2 3\n 4 5\n 6 7\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_records(Format(c.format), std::span<const Item>(c.items)), c.expected)
        << c.format;
  }
}

TEST(Writer, ItemOfTheWrongTypeIsAProgrammingError) {
  EXPECT_THROW(format_records(Format("(I3)"), 1.0), std::logic_error);
  EXPECT_THROW(format_records(Format("(F5.1)"), 1), std::logic_error);
  EXPECT_THROW(format_records(Format("(A)"), 1), std::logic_error);
  EXPECT_THROW(format_records(Format("(I2,2(1X))"), 1, 2), std::logic_error);
}

// The digits of Fw.d and Ew.d are the exact decimal rounding of the double: compare them with
// the C library's printf, an independent exact source, over doubles of every binary exponent.
TEST(Writer, DigitsAgreeWithPrintf) {
  std::mt19937_64 random(20261221);
  char expected[2000];
  for (int trial = 0; trial < 200000; ++trial) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v)) continue;
    const int digits = static_cast<int>(random() % 18);
    if (std::fabs(v) < 1e30) {
      std::snprintf(expected, sizeof expected, "%.*f%s", digits, v, digits == 0 ? "." : "");
      const std::string format = "(F60." + std::to_string(digits) + ")";
      std::string got = format_records(Format(format), v);
      got.pop_back();
      const std::size_t first = got.find_first_not_of(' ');
      ASSERT_EQ(got.substr(first), expected) << format << " " << v;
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
    const std::string format = "(E40." + std::to_string(significant) + ")";
    std::string got = format_records(Format(format), v);
    got.pop_back();
    ASSERT_EQ(got.substr(got.find_first_not_of(' ')), want) << format << " " << v;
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
    const std::string format = "(F60." + std::to_string(decimals) + ")";
    std::string got = format_records(Format(format), v);
    got.pop_back();
    const std::size_t first = got.find_first_not_of(' ');
    ASSERT_EQ(got.substr(first == std::string::npos ? got.size() : first), expected)
        << format << " " << v;
  }
}

TEST(Writer, RaisesNoFloatingPointFlag) {
  fp::clear_flags();
  const double tiny = 4.9e-324;
  format_records(Format("(5(1x,F9.3),5(1x,E12.4))"), nan, -nan, inf, tiny, -tiny, nan, inf, tiny,
                 -0.0, 1e308);
  EXPECT_EQ(fp::raised_flags(), 0u);
}

TEST(Writer, BuffersAcrossManyRecordsAndLongTexts) {
  std::string out;
  RecordWriter writer(out);
  const Format line("(I6,F11.3)");
  for (int i = 1; i <= 100000; ++i) writer.write(line, i, 0.5);
  const std::string long_text(300000, 'x');
  writer.write(Format("(A)"), std::string_view(long_text));
  writer.flush();
  EXPECT_EQ(out.size(), 100000u * 18 + long_text.size() + 1);
  EXPECT_EQ(out.substr(18 * 99999, 18), "100000      0.500\n");
}

TEST(Writer, AFailedWriteIsReportedAndStaysFailed) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  RecordWriter writer("standard output", fd);
  writer.write(Format("(A)"), "text");
  try {
    writer.flush();
    FAIL();
  } catch (const OutputError& e) {
    EXPECT_STREQ(e.what(), "standard output: cannot write: No space left on device");
    EXPECT_FALSE(e.broken_pipe());
  }
  EXPECT_THROW(writer.flush(), OutputError);
  ::close(fd);
}

// Fw.d in a field of any width, as the writer lays it out from integer digits: what printf's exact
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
    const std::string format = "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
    ASSERT_EQ(format_records(Format(format), v), printf_field(v, width, decimals) + "\n")
        << format << " " << v;
  }
}

TEST(Writer, NarrowIntegerFields) {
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
