// SPDX-License-Identifier: MIT
#include "refet/station_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <hydrokit/io/messages.h>

namespace hydrokit::refet {
namespace {

// Runs StationFile over station texts held in memory and checks the values by column, the missing
// ones and the whole text of each error. error_of builds the file and then reads it to the end, so
// an InputError thrown by the constructor for the header and one thrown by next() for a later line
// both come back as text. A file that reads through gives "no error", which cannot be mistaken for
// a message.
std::string error_of(const std::string& text, FieldRules rules = {}) {
  io::RecordReader in("station.csv", text);
  try {
    StationFile file(in, rules);
    while (file.next()) {
    }
  } catch (const io::InputError& e) {
    return e.what();
  }
  return "no error";
}

// The cases write the same day, tmax 21.5 and tmin 12.3, in different layouts, so one set of
// expectations serves them all. The second begins with a UTF-8 byte order mark and ends its lines
// in CR LF; the last has a separator and doubled quotes inside a quoted field.
TEST(StationFile, ColumnsByNameInAnyOrderAndCaseWithTheSeparatorOfTheHeader) {
  const struct Case {
    const char* text;
    FieldRules rules;
    char separator;
  } cases[] = {
      {"Date,TMAX,other,tmin\n2024-06-01,21.5,x,12.3\n", {}, ','},
      {"\xEF\xBB\xBF\"date\";\"tmin\";\"tMax\"\r\n2024-06-01;12.3;21.5\r\n", {}, ';'},
      {"tmin\tdate\ttmax\n 12.3 \t2024-06-01\t21.5\n", {}, '\t'},
      // An empty field before a quoted one stays a field of its own.
      {"tmin\tnote\tdate\ttmax\n12.3\t\t\"2024-06-01\"\t21.5\n", {}, '\t'},
      {"date;tmax;tmin\n2024-06-01;21,5;12,3\n", {.decimal_comma = true}, ';'},
      {"station,date,tmax,tmin\n\"Uccle, \"\"BE\"\"\",2024-06-01,\"21.5\",12.3\n", {}, ','},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The reader must outlive the StationFile, which keeps a reference to it.
    io::RecordReader in("station.csv", c.text);
    StationFile file(in, c.rules);
    EXPECT_EQ(file.separator(), c.separator);
    ASSERT_TRUE(file.next());
    EXPECT_EQ(file.date(), "2024-06-01");
    EXPECT_EQ(file.value(Column::tmax), 21.5);
    // 12.3 has no exact binary form, so this equality also requires the field to be rounded to the
    // same double as the literal.
    EXPECT_EQ(file.value(Column::tmin), 12.3);
    // No case has an rs column: asking for an absent column gives NaN, not an error.
    EXPECT_TRUE(std::isnan(file.value(Column::rs)));
    EXPECT_EQ(file.line(), 2);
    EXPECT_FALSE(file.next());
  }
  // A header with no days after it is enough here, as the constructor alone fills the column
  // tables. The date column is read, so it is not listed among the unused ones.
  io::RecordReader in("station.csv", "date,Humidity,tmax,Rain\n");
  StationFile file(in, {});
  EXPECT_EQ(file.unused(), (std::vector<std::string>{"Humidity", "Rain"}));
  EXPECT_EQ(file.header_name(Column::tmax), "tmax");
}

TEST(StationFile, MissingValuesAndBlankLines) {
  io::RecordReader in("station.csv",
                      "date,tmax,tmin,rs,wind\n\n2024-06-01,,NA,-999.0,-9999\n"
                      "2024-06-02, NaN ,-999,1e1,0\n");
  StationFile file(in, {});
  ASSERT_TRUE(file.next());
  EXPECT_EQ(file.line(), 3);
  // Four ways to be missing: an empty field, a marker text, -999.0 as another writing of the
  // marker -999, and -9999.
  for (const Column c : {Column::tmax, Column::tmin, Column::rs, Column::wind}) {
    EXPECT_TRUE(std::isnan(file.value(c)));
  }
  ASSERT_TRUE(file.next());
  EXPECT_TRUE(std::isnan(file.value(Column::tmax)));
  // An exponent is accepted, and the zero wind below stays a number, distinct from a missing
  // value.
  EXPECT_EQ(file.value(Column::rs), 10);
  EXPECT_EQ(file.value(Column::wind), 0);

  // Markers of one's own replace the defaults: -999 is then a number.
  io::RecordReader own("station.csv", "date,tmax\n2024-06-01,-999\n2024-06-02,M\n");
  StationFile marked(own, {.missing = {"M"}});
  ASSERT_TRUE(marked.next());
  EXPECT_EQ(marked.value(Column::tmax), -999);
  ASSERT_TRUE(marked.next());
  EXPECT_TRUE(std::isnan(marked.value(Column::tmax)));
}

// Messages are compared whole, so a change of wording in the reader has to be made here too. The
// 14,1 case shows a decimal comma in a comma-separated file: it splits into two fields, and the
// line is refused for its count of 4 against 3.
TEST(StationFile, EveryBadLineNamesTheInputTheLineTheColumnAndTheText) {
  const struct Case {
    const char* text;
    FieldRules rules;
    std::string message;
  } cases[] = {
      {"",
       {},
       "station.csv, line 1: expected a header line naming the columns, " +
           std::string(io::found_end_of_input)},
      {"tmax,tmin\n", {}, "station.csv, line 1: the header \"tmax,tmin\" has no date column"},
      {"date,tmax,TMAX\n",
       {},
       "station.csv, line 1: the header names column tmax twice (as \"tmax\" and \"TMAX\")"},
      {"date,tmax\n",
       {.decimal_comma = true},
       "station.csv, line 1: the header's fields are separated by \",\", which --decimal-comma "
       "reads as the decimal sign: separate them by \";\" or a tab"},
      {"date,tmax,tmin\n2024-06-01,20,10\n2024-06-02,14,1,10\n",
       {},
       "station.csv, line 3: 4 fields where the header has 3: \"2024-06-02,14,1,10\""},
      {"date,tmax,tmin\n2024-06-01,20\n",
       {},
       "station.csv, line 2: 2 fields where the header has 3: \"2024-06-01,20\""},
      {"date,tmax\n2024-06-01,14.x\n",
       {},
       "station.csv, line 2: column tmax: expected a number or a missing value (an empty "
       "field, NA, NaN, -999, -9999), found \"14.x\""},
      {"date;tmax\n2024-06-01;14.1\n",
       {.decimal_comma = true, .missing = {}},
       "station.csv, line 2: column tmax: expected a number with a decimal comma or a missing "
       "value (an empty field), found \"14.1\""},
      {"date,tmax\n2024-06-01,inf\n",
       {},
       "station.csv, line 2: column tmax: expected a number or a missing value (an empty "
       "field, NA, NaN, -999, -9999), found \"inf\""},
      {"date,tmax\n2024-06-01,1e999\n",
       {},
       "station.csv, line 2: column tmax: expected a number or a missing value (an empty "
       "field, NA, NaN, -999, -9999), found \"1e999\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_of(c.text, c.rules), c.message);
  }
}

}  // namespace
}  // namespace hydrokit::refet
