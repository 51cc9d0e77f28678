// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/messages.h>
#include <hydrokit/io/record_reader.h>

namespace hydrokit::io {
namespace {

// "standard input, line 3: expected an integer, found \"x\"" from the reader's own texts.
std::string failure(std::int64_t line, std::string_view what, std::string_view found) {
  // `found` is the whole tail of the message, either `found "x"` or the end-of-input text, so one
  // helper builds the messages of both `fail` and `fail_end`.
  return "standard input, line " + std::to_string(line) + ": expected " + std::string(what) + ", " +
         std::string(found);
}

// Turns the outcome of a read into a string that EXPECT_EQ can compare. Only InputError is caught,
// so another exception, such as the std::out_of_range of `item_line`, passes through to the test
// framework.
std::string error_of(const std::function<void()>& read) {
  try {
    read();
  } catch (const InputError& e) {
    return e.what();
  }
  return "no error";
}

TEST(FreeFormRead, SeparatorsAndRecordEnds) {
  struct Case {
    const char* text;
  } cases[] = {
      {"1 2 3\n"},         {"1,2,3\n"},       {"1\t2\t3"}, {"1\r\n2\r\n3\r\n"},
      {"  1 ,  2 ,3  \n"}, {"1\n\n\n2\n3\n"}, {"1,,2,,3"}, {"\n \t\n1 2 3 4 5\n"},
  };
  for (const auto& c : cases) {
    RecordReader in("standard input", c.text);
    std::int32_t a = 0, b = 0, d = 0;
    // Commas, blanks, tabs and line ends separate alike, and a run of them is one gap: "1,,2,,3"
    // gives three values, with no empty value between the commas.
    in.read(a, b, d);
    EXPECT_EQ(a, 1) << c.text;
    EXPECT_EQ(b, 2) << c.text;
    EXPECT_EQ(d, 3) << c.text;
  }
}

TEST(FreeFormRead, DiscardsTheRestOfTheLastRecordAndSkipsRecords) {
  RecordReader in("standard input", "1 2 ignored\n3\n4 5\nskipped line\n6 7\n8");
  std::int32_t a = 0, b = 0, c = 0;
  double x = 0;
  in.read(a);
  EXPECT_EQ(a, 1);
  in.read(b, x);  // spreads over two records, then drops "5"
  EXPECT_EQ(b, 3);
  EXPECT_EQ(x, 4.0);
  in.read();  // one record skipped, whatever it holds
  in.read(c);
  EXPECT_EQ(c, 6);
  in.read(a);  // a last line without a newline
  EXPECT_EQ(a, 8);
  EXPECT_EQ(error_of([&] { in.read(); }), failure(6, a_record, found_end_of_input));
}

TEST(FreeFormRead, ReadsSpansOfReals) {
  RecordReader in("standard input", "1 2\n3 4 5 6\nskipped\n7\n");
  double values[3];
  // Takes 1 and 2 from the first line and 3 from the second; " 4 5 6" is left for the next read to
  // discard.
  in.read(std::span<double>(values));
  EXPECT_EQ(values[2], 3.0);
  in.read(std::span<double>());  // no items: one record skipped
  in.read(std::span<double>(values, 1));
  EXPECT_EQ(values[0], 7.0);
}

// The range applies to the value and not to the number of digits, so 21 digits that are mostly
// leading zeros still give 7. Both ends of the 32-bit range must be accepted.
TEST(FreeFormRead, Integers) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"0", 0},
               {"-17", -17},
               {"+5", 5},
               {"000000000000000000007", 7},
               {"2147483647", 2147483647},
               {"-2147483648", std::numeric_limits<std::int32_t>::min()}};
  for (const auto& c : cases) {
    RecordReader in("standard input", c.text);
    // 99 is none of the expected values, so a read that left `v` untouched would fail the
    // comparison.
    std::int32_t v = 99;
    in.read(v);
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Unlike an integer, a real out of range is not an error: it becomes an infinity or zero. For
// instance, 0.0000001e-330 is 1e-337, far below the smallest subnormal of about 4.9e-324. The
// comparison is exact, so the parser must round as the compiler does for the same literal.
TEST(FreeFormRead, Reals) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},
      {"-2", -2.0},
      {"+3.", 3.0},
      {".5", 0.5},
      {"1e3", 1e3},
      {"1E3", 1e3},
      {"1d3", 1e3},
      {"1D-3", 1e-3},
      {"-2.5e+2", -250},
      {"Inf", inf},
      {"-infinity", -inf},
      {"INFINITY", inf},
      {"+inf", inf},
      {"0.1", 0.1},
      {"4.9e-324", 4.9e-324},
      // Beyond the range of a double: what rounding to nearest gives.
      {"1e400", inf},
      {"-1.5D99999", -inf},
      {"1e-400", 0.0},
      {"0.0000001e-330", 0.0},
  };
  for (const auto& c : cases) {
    RecordReader in("standard input", c.text);
    double v = 99;
    in.read(v);
    EXPECT_EQ(v, c.value) << c.text;
  }
  // NaN compares unequal to everything, itself included, so these spellings need isnan and a loop
  // of their own.
  for (const char* text : {"nan", "NaN", "-NAN", "+nan"}) {
    RecordReader in("standard input", text);
    double v = 0;
    in.read(v);
    EXPECT_TRUE(std::isnan(v)) << text;
  }
}

TEST(FreeFormRead, RejectsWhatIsNotOfTheItemsType) {
  struct Case {
    const char* text;
    bool integer;
    std::string message;
  } cases[] = {
      {"12.x", false, failure(1, a_real_number, "found \"12.x\"")},
      {"1 2\n3.0", true, failure(2, an_integer, "found \"3.0\"")},
      {"2147483648", true,
       failure(1, std::string(an_integer) + std::string(integer_range), "found \"2147483648\"")},
      {"-2147483649", true,
       failure(1, std::string(an_integer) + std::string(integer_range), "found \"-2147483649\"")},
      {"1e", false, failure(1, a_real_number, "found \"1e\"")},
      {"e5", false, failure(1, a_real_number, "found \"e5\"")},
      {".", false, failure(1, a_real_number, "found \".\"")},
      {"-", true, failure(1, an_integer, "found \"-\"")},
      {"1.2.3", false, failure(1, a_real_number, "found \"1.2.3\"")},
      {"0x10", false, failure(1, a_real_number, "found \"0x10\"")},
      {"nan(1)", false, failure(1, a_real_number, "found \"nan(1)\"")},
      {"1/2", false, failure(1, a_real_number, "found \"1/2\"")},
      {"\n\n  \xff\x01\"\\", false, failure(3, a_real_number, "found \"\\xff\\x01\\\"\\\\\"")},
      {"123456789012345678901234567890123456789012345678901234567890x", false,
       failure(1, a_real_number, "found \"1234567890123456789012345678901234567890...\"")},
      {"", true, failure(1, an_integer, found_end_of_input)},
      {"1 2\n", true, failure(2, an_integer, found_end_of_input)},
  };
  for (const auto& c : cases) {
    RecordReader in("standard input", c.text);
    const std::string message = error_of([&] {
      std::int32_t i = 0;
      double x = 0;
      for (int k = 0; k < 3; ++k) c.integer ? in.read(i) : in.read(x);
    });
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST(FreeFormRead, NulBytesAreText) {
  // The explicit length of 7 keeps the bytes after the NUL, where a plain C string would end. The
  // reader points into this text without copying it, so the string must outlive the reader.
  const std::string text("1 2\0 3\n", 7);
  RecordReader in("standard input", text);
  std::int32_t a = 0, b = 0;
  // NUL is not a separator, so it stays part of the second token and the message shows it as \x00.
  EXPECT_EQ(error_of([&] { in.read(a, b); }), failure(1, an_integer, "found \"2\\x00\""));
}

TEST(FreeFormRead, RejectNamesTheLineOfTheItem) {
  RecordReader in("standard input", "1999\n14\n3\n");
  std::int32_t year = 0, month = 0, day = 0;
  in.read(year, month, day);
  EXPECT_EQ(in.item_line(2), 3);
  EXPECT_EQ(error_of([&] { in.reject(1, "month 14 is outside 1 to 13"); }),
            "standard input, line 2: month 14 is outside 1 to 13");
}

TEST(FreeFormRead, TheLinesOfAReadOverRecordsAndTheNotesOnThem) {
  // A read goes on over empty records and CR LF ends; its values' lines, where it went on and
  // what it left on its last record are what the notes tell.
  RecordReader in("standard input", "1 2\n\n3\r\n4 5 6\n7 8\n");
  // The rules must be set before the read, because spreading over records is checked as the read
  // ends.
  in.follow({.one_record = true, .nothing_after = true});
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  in.read(a, b, c, d);
  const std::int64_t lines[] = {1, 1, 3, 4};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(in.item_line(k), lines[k]) << k;
  // The last read had four items, so 3 is the highest valid index.
  EXPECT_THROW(static_cast<void>(in.item_line(4)), std::out_of_range);
  in.read(a, b);
  EXPECT_EQ(in.item_line(1), 5);
  EXPECT_EQ(in.irregularities(),
            (std::vector<std::string>{
                "standard input, line 1: 2 values on a record of 4; the read went on to line 4 "
                "for the rest",
                "standard input, line 4: 3 values on a record, of which the read of 4 took 1" +
                    std::string(the_rest_were_not_read)}));
}

TEST(FreeFormRead, AReadThatLeavesTheInPlaceScanAtAnyItemKeepsItsValuesAndLines) {
  // A number too long for the scan in place hands the read over to the general path at that
  // item: the values before and after it, their lines and the notes on the read are the same.
  for (std::size_t hard = 0; hard < 4; ++hard) {
    std::string values[] = {"1", "2", "3", "4"};
    // The added zeros lengthen the text but not the value, so the same results are expected
    // whichever item is the long one.
    values[hard] += ".00000000000000000000000000";
    const std::string text =
        values[0] + " " + values[1] + " " + values[2] + "\n" + values[3] + " 9\n";
    RecordReader in("standard input", text);
    in.follow({.one_record = true, .nothing_after = true});
    double v[4] = {};
    in.read(v[0], v[1], v[2], v[3]);
    in.finish();
    const std::int64_t lines[] = {1, 1, 1, 2};
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(v[k], static_cast<double>(k + 1)) << hard << " " << k;
      EXPECT_EQ(in.item_line(k), lines[k]) << hard << " " << k;
    }
    EXPECT_EQ(in.irregularities(),
              (std::vector<std::string>{
                  "standard input, line 1: 3 values on a record of 4; the read went on to line 2 "
                  "for the rest",
                  "standard input, line 2: 2 values on a record, of which the read of 4 took 1" +
                      std::string(the_rest_were_not_read)}))
        << hard;
  }
}

TEST(FreeFormRead, FailureCarriesTheTextAndTheItem) {
  // A reader of a report can tell why a value could not be read (movavg: a field of asterisks).
  RecordReader in("standard input", "1 2.5\n3 4 *** 5\n");
  std::int32_t a = 0, b = 0;
  double x = 0, y = 0;
  in.read(a, x);
  try {
    in.read(a, b, x, y);
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(e.found(), "***");
    // Items count from 0 within the failing read: 3 and 4 are items 0 and 1, and the asterisks
    // meant for `x` are item 2.
    EXPECT_EQ(e.item(), 2u);
  }
  // The item that failed still has a line, since it is counted as read before its text is parsed.
  EXPECT_EQ(in.item_line(2), 2);
  RecordReader empty("standard input", "");
  try {
    empty.read(a);
    ADD_FAILURE() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(e.found(), "");
  }
}

TEST(FreeFormRead, ParsingRaisesNoFloatingPointFlag) {
  // Floating-point flags stay set until they are cleared, so anything raised earlier in the thread
  // would spoil the check below.
  fp::clear_flags();
  RecordReader in("standard input",
                  "1e400 1e-400 4.9e-324 nan -inf 2.2250738585072011e-308 "
                  "0.1000000000000000055511151231257827021181583404541015625");
  double values[7];
  // The values cover overflow, underflow, a subnormal, NaN, an infinity and a long decimal, cases
  // where ordinary arithmetic conversion could raise a flag.
  in.read(std::span<double>(values));
  EXPECT_EQ(fp::raised_flags(), 0u);
}

// Through a file descriptor, so the reader refills its buffer: values and records cut at every
// boundary, and one value longer than the whole buffer.
TEST(FreeFormRead, ReadsAcrossBufferRefills) {
  std::string text;
  std::int64_t expected = 0;
  for (int i = 1; i <= 100000; ++i) {
    // The varying run of blanks shifts the records against the buffer, so refills cut them at
    // different places. The text comes to about 1.7 million bytes against a buffer of 131072. "99
    // x" must be discarded unparsed, as x is no number.
    text += std::to_string(i) + std::string(static_cast<std::size_t>(i % 13 + 1), ' ') + "99 x\n";
    expected += i;
  }
  // More than 300000 characters without a separator make the buffer double twice, from 131072 to
  // 262144 and then to 524288.
  text += std::string(300000, '0') + "1.25 4\n";
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  // Flushes what stdio still holds and moves the shared file offset to the start; the reader uses
  // the descriptor directly and would otherwise begin at the end.
  std::rewind(file);
  RecordReader in("standard input", fileno(file));
  std::int64_t sum = 0;
  for (int i = 1; i <= 100000; ++i) {
    std::int32_t v = 0;
    in.read(v);
    sum += v;
  }
  EXPECT_EQ(sum, expected);
  double big = 0;
  in.read(big);
  EXPECT_EQ(big, 1.25);
  EXPECT_EQ(error_of([&] { in.read(); }), failure(100002, a_record, found_end_of_input));
  std::fclose(file);
}

TEST(LineRead, WholeRecordsAcrossRefillsWithTheirLinesAndLineEnds) {
  // Lines that straddle the buffer's refills, CR LF and LF ends, an empty line and a last line
  // without a line end; a free-form read before them leaves the rest of its record unread.
  std::string text = "7 rest of the first line\n";
  std::vector<std::string> lines;
  for (int i = 0; i < 30000; ++i)
    lines.push_back(std::string(static_cast<std::size_t>(i % 17), 'x'));
  lines[5] = "";
  lines[6] = std::string(400000, 'y');
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i % 2 ? "\r\n" : "\n");
  text += "last";
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  RecordReader in("standard input", fileno(file));
  std::int32_t first = 0;
  in.read(first);
  EXPECT_EQ(first, 7);
  std::string_view line;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(in.read_line(line));
    ASSERT_EQ(line, lines[i]) << "line " << i + 2;
    ASSERT_EQ(in.item_line(0), static_cast<std::int64_t>(i) + 2);
  }
  EXPECT_FALSE(in.ended_inside_value());
  ASSERT_TRUE(in.read_line(line));
  EXPECT_EQ(line, "last");
  EXPECT_TRUE(in.ended_inside_value());
  // False means that no bytes are left, which differs from an empty line: that returns true with
  // empty text.
  EXPECT_FALSE(in.read_line(line));
  std::fclose(file);

  RecordReader empty("standard input", std::string_view());
  EXPECT_FALSE(empty.read_line(line));
}

TEST(FreeFormRead, TheLongestValueIsTheOneTheMessageStates) {
  // This is 2^24 - 1: the buffer grows to 2^24 bytes, and one of them must hold the separator that
  // proves the value complete.
  constexpr std::size_t longest = 16777215;
  for (const std::size_t length : {longest, longest + 1}) {
    SCOPED_TRACE(length);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string value = std::string(length - 1, '0') + "1";
    std::fwrite(value.data(), 1, value.size(), file);
    std::fputs("\n", file);
    std::rewind(file);
    RecordReader in("standard input", fileno(file));
    double v = 0;
    if (length == longest) {
      in.read(v);
      EXPECT_EQ(v, 1.0);
    } else {
      // With 16777216 digits the buffer is full before the newline comes into view and may not
      // grow again, so the read fails even though the value itself would be valid.
      EXPECT_EQ(error_of([&] { in.read(v); }),
                "standard input, line 1: expected a value of at most 16777215 characters, found "
                "\"0000000000000000000000000000000000000000...\"");
    }
    std::fclose(file);
  }
}

// Through a pipe that stays open: a read returns once it has its values, without the rest of
// its record; the next read discards that rest first, and the lines stay counted.
TEST(RecordReader, AReadReturnsBeforeTheRestOfItsRecordArrives) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  RecordReader in("standard input", ends[0]);
  const auto returns = [&](const std::function<void()>& read) {
    // The read runs on its own thread so that a hang can be noticed. On a timeout the write end
    // has to be closed before returning, because the destructor of a future from std::async waits
    // for its task.
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
    ADD_FAILURE() << "the read waits for more input";
    close(ends[1]);  // lets it end
    ends[1] = -1;
    return false;
  };
  const auto send = [&](std::string_view text) {
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  // The blank after 2 matters: without a byte following it, the reader could not tell that the
  // value was complete and would have to wait.
  send("1 2 the rest of the record");
  ASSERT_TRUE(returns([&] { in.read(a, b); }));
  EXPECT_EQ(a * 10 + b, 12);
  send(" and more\n3\nabcdefghi     4 and the rest");
  ASSERT_TRUE(returns([&] { in.read(c); }));
  EXPECT_EQ(c, 3);
  EXPECT_EQ(in.item_line(0), 2);
  constexpr Layout header{Blanks{9}, IntegerField{6}};
  // The layout covers 15 columns, nine skipped and six for the number. The reader asks for 16
  // characters, which have all arrived, so it need not wait for the record's end.
  ASSERT_TRUE(returns([&] { in.read(header, d); }));
  EXPECT_EQ(d, 4);
  send(" of it\n5 x");
  close(ends[1]);
  in.read(a);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(in.item_line(0), 4);
  // The input has no final newline, but a blank ended the 5, so the value is known to be whole.
  EXPECT_FALSE(in.ended_inside_value());
  EXPECT_EQ(error_of([&] { in.read(); }), failure(4, a_record, found_end_of_input));
  close(ends[0]);
}

TEST(RecordReader, KnowsWhenAValueIsEndedByTheEndOfTheInput) {
  constexpr Layout header{Blanks{9}, IntegerField{6}};
  struct Case {
    const char* text;
    bool formatted;
    bool cut;
  } cases[] = {
      {"1 2", false, true},
      {"1 2\n", false, false},
      {"1 2 ", false, false},
      {"1 2,", false, false},
      {"1 2 3", false, false},
      {"1\n\n2", false, true},
      {"# n   :    40", true, true},
      {"# n   :    40\n", true, false},
      {"# n   :    40 ", true, false},
      {"# n   :    400 rest", true, false},
      {"# n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordReader in("standard input", c.text);
    std::int32_t a = 0, b = 0;
    if (c.formatted) {
      in.read(header, a);
    } else {
      // Only the last value taken counts: in "1 2 3" the 2 is ended by a blank, and the unread 3
      // at the end of the input does not matter.
      in.read(a, b);
    }
    EXPECT_EQ(in.ended_inside_value(), c.cut);
  }
}

// Eight columns of text and one blank put the number in columns 10 to 15. The text is not compared
// with the record, so "# n1  :" is accepted as well.
constexpr Layout header{TextField{"# n   : "}, Blanks{1}, IntegerField{6}};

TEST(ReadByColumns, IntegerFields) {
  struct Case {
    const char* record;
    std::int32_t value;
  } cases[] = {
      {"# n   :     400\n", 400},
      {"# n1  :       1\r\n", 1},
      {"# n2  :  100000", 100000},
      {"# n   : 1234567\n", 234567},  // column 9 lies outside the field
      {"# n   :  1 2 3\n", 123},      // blanks are ignored
      {"# n   :       \n", 0},        // an all-blank field is 0
      {"# n\n", 0},                   // a short record reads as blank-padded
      {"# n   :    -12 trailing text\n", -12},
  };
  for (const auto& c : cases) {
    RecordReader in("standard input", c.record);
    std::int32_t v = 99;
    // In the CR LF case the number fills column 15 and the CR is the sixteenth character, which is
    // cut off when the record is trimmed to the layout.
    in.read(header, v);
    EXPECT_EQ(v, c.value) << c.record;
  }
}

TEST(ReadByColumns, RealFieldsAndOneRecordEach) {
  // The fields are 6, 11 and 11 columns wide and split by position alone, so "     24115226.333"
  // gives 2 and 4115226.333 with no separator between them.
  constexpr Layout listing{IntegerField{6}, FixedField{11, 3}, FixedField{11, 3}};
  RecordReader in("standard input",
                  "    19      1.000     -0.500 rest\n     24115226.333        NaN\n"
                  "     3   1 .5 D1   -Infinity\n");
  struct Row {
    std::int32_t abscissa;
    double first, second;
  };
  // A value that fills its columns is read whole; blanks within a field are ignored.
  const Row expected[] = {{19, 1.0, -0.5}, {2, 4115226.333, 0}, {3, 15, 0}};
  for (const Row& want : expected) {
    Row got{};
    in.read(listing, got.abscissa, got.first, got.second);
    EXPECT_EQ(got.abscissa, want.abscissa);
    EXPECT_EQ(got.first, want.first);
  }
  EXPECT_EQ(error_of([&] {
              std::int32_t i = 0;
              double x = 0, y = 0;
              in.read(listing, i, x, y);
            }),
            failure(4, an_integer, found_end_of_input));
}

TEST(ReadByColumns, Failures) {
  constexpr Layout listing{IntegerField{6}, FixedField{11, 3}};
  struct Case {
    const char* text;
    std::string message;
    // Counts values only, not the text and blanks of a layout: the integer of `header` is item 0,
    // and the real of `listing` is item 1.
    std::size_t item;
  } cases[] = {
      {"# n   :     12a\n",
       failure(1, std::string(an_integer) + " in columns 10-15", "found \"   12a\""), 0},
      {"# n   :    +-12\n",
       failure(1, std::string(an_integer) + " in columns 10-15", "found \"  +-12\""), 0},
      {"", failure(1, a_record, found_end_of_input), 0},
      // A carriage return in the field's last column is a stray byte unless the record ends
      // there: it is not dropped as the end of a CR LF record.
      {"# n   :     12\r5\n",
       failure(1, std::string(an_integer) + " in columns 10-15", "found \"   12\\x0d\""), 0},
  };
  for (const auto& c : cases) {
    RecordReader in("standard input", c.text);
    std::int32_t v = 0;
    // The message gives columns counted from 1 and quotes the field with its blanks, although
    // parsing ignores them.
    EXPECT_EQ(error_of([&] { in.read(header, v); }), c.message) << c.text;
  }
  // A field of asterisks, a real field left blank: the text and the item go with the failure.
  const Case listings[] = {
      {"******      1.000\n",
       failure(1, std::string(an_integer) + " in columns 1-6", "found \"******\""), 0},
      {"     1***********\n",
       failure(1, std::string(a_real_number) + " in columns 7-17", "found \"***********\""), 1},
      {"     1\n",
       failure(1, std::string(a_real_number) + " in columns 7-17", "found \"           \""), 1},
  };
  for (const auto& c : listings) {
    RecordReader in("standard input", c.text);
    std::int32_t i = 0;
    double x = 0;
    try {
      // A blank real field is an error, while a blank integer field reads as 0. The record "
      // 1" is padded to 17 columns, so its missing real is reported as eleven blanks.
      in.read(listing, i, x);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.item(), c.item) << c.text;
    }
  }
}

}  // namespace
}  // namespace hydrokit::io
