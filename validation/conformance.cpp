// SPDX-License-Identifier: MIT
#include "validation/conformance.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/covstat/covstat.h>
#include <hydrokit/linfit/linfit.h>
#include <hydrokit/refet/atmosphere.h>
#include <hydrokit/refet/radiation.h>

#include "testing/process.h"
#include "validation/fao56.h"

namespace hydrokit::validation {
namespace {

using Row = std::map<std::string, std::string>;

// Fields of one CSV line, quotes removed ("a, b" is one field).
std::vector<std::string> fields(const std::string& line) {
  // Starting with one empty field keeps out.back() valid, so an empty line gives one empty field
  // and a trailing comma gives an empty last field.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      // A quote only switches the state and is not stored; while it is on, commas are ordinary
      // text.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else if (c != '\r') {
      // A carriage return is dropped before it gets here, so a file with CRLF line ends parses the
      // same. Left in, it would stick to the last column's name and values, and number() would
      // reject it.
      out.back() += c;
    }
  }
  return out;
}

// The first line names the columns and each later non-empty line becomes a map from column name to
// text, so callers don't depend on column order. Rows are read line by line, so a quoted field
// can't span two lines. Throws if the file can't be opened.
std::vector<Row> read_csv(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header = fields(line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> values = fields(line);
    Row row;
    // Stops at the shorter of header and line: surplus values are dropped, and a column missing
    // from a short line has no key, which makes a later row.at() throw.
    for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
    rows.push_back(row);
  }
  return rows;
}

// Strict and independent of the locale: the whole text has to be a number, so "3.71 kPa" and an
// empty string both throw.
double number(std::string text) {
  // from_chars accepts a leading minus but no plus, so "+0.5" is cut to "0.5" first.
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  double value = NAN;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::runtime_error("not a number: " + text);
  }
  return value;
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating null; the end of the text is result.ptr.
  return std::string(buffer, result.ptr);
}

// The printed value's last digit: half of it is the rounding a printed value may carry. For
// "4.903e-9" at 3 decimals, 0.0005e-9.
double half_unit(const std::string& published, int decimals) {
  // Stays 0 for a value printed without an exponent: "17.00" at 2 decimals gives 0.005.
  int exponent = 0;
  if (auto e = published.find_first_of("eE"); e != std::string::npos) {
    exponent = static_cast<int>(number(published.substr(e + 1)));
  }
  return 0.5 * std::pow(10.0, exponent - decimals);
}

// Compares with the printed value's rounding interval and not with rounded text: "3.71" at 2
// decimals accepts 3.705 to 3.715. A NaN fails, since its comparison is false.
bool agrees(double computed, const std::string& published, int decimals) {
  double printed = number(published);
  // The slack covers printed values that are exact ties of the binary value's rounding.
  return std::fabs(computed - printed) <= half_unit(published, decimals) * (1 + 1e-9);
}

// The computed value with two digits more than were printed.
std::string shown(double value, const std::string& published, int decimals) {
  // Follows the notation of the printed value, so that the two can be read side by side.
  if (published.find_first_of("eE") != std::string::npos) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, decimals + 2);
    return std::string(buffer, result.ptr);
  }
  return fixed(value, decimals + 2);
}

// "Rns=17.00;Rnl=3.71 kPa;gamma=0.0658 (numerator)": the operands that are numbers, by name.
fao56::Printed operands(const std::string& inputs) {
  fao56::Printed out;
  std::size_t start = 0;
  // The <= allows one more pass when start equals the size, as after a trailing ';' or for empty
  // inputs. That pass sees an empty item, which has no '=' and is skipped.
  while (start <= inputs.size()) {
    // find() returns npos after the last ';', and min() turns that into the end of the string.
    std::size_t end = std::min(inputs.find(';', start), inputs.size());
    std::string item = inputs.substr(start, end - start);
    if (auto eq = item.find('='); eq != std::string::npos) {
      std::string text = item.substr(eq + 1);
      // Cuts a unit or remark after the number: "3.71 kPa" becomes "3.71". Without a space, find()
      // gives npos and the text stays whole.
      text = text.substr(0, text.find(' '));
      if (!text.empty() && text[0] == '+') text.erase(0, 1);
      double value = NAN;
      // Parsed here and not with number(), because an operand that is no number is to be left out,
      // while number() would throw.
      auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The first of repeated names (gamma of a numerator and of a denominator) is kept.
      if (error == std::errc() && ptr == text.data() + text.size()) {
        out.emplace(item.substr(0, eq), value);
      }
    }
    start = end + 1;
  }
  return out;
}

std::string decimals_text(int decimals) {
  return std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimals");
}

// Columns are read with at(), so a CSV without the expected column throws instead of giving blank
// text.
std::string page_of(const Row& row) {
  return "FAO-56 p. " + row.at("page");
}

// Digits of agreement, NIST's log relative error: -log10(|computed - certified| / |certified|),
// capped at 15 (the certified digits) and 0.
double digits(double computed, double certified) {
  // Equality is handled first because the logarithm of a zero error is infinite, and a certified 0
  // would give 0/0. Otherwise 1.001 against 1 has a relative error of 0.001, which is 3 digits.
  if (computed == certified) return 15;
  double relative = std::fabs(computed - certified) / std::fabs(certified);
  return std::clamp(-std::log10(relative), 0.0, 15.0);
}

std::string digits_text(double d) {
  return fixed(d, 1) + " digits";
}

// Without a precision, to_chars writes the shortest text that reads back as the same double.
// nist_norris() relies on this to hand the program the values the routine gets.
std::string shortest(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Each result row is judged by up to three steps, in this order: the value from the raw inputs,
// the value from the operands printed on the line, and the list of misprints. Rows with the role
// "input" are listed as given.
std::vector<Check> fao56_examples(const std::filesystem::path& data) {
  const fao56::Values raw = fao56::raw();
  const auto misprints = fao56::misprints();
  std::map<std::string, int> seen;
  std::vector<Check> checks;
  for (const Row& row : read_csv(data / "fao56_examples.csv")) {
    std::string key = row.at("example") + "/" + row.at("symbol");
    // The first row of a symbol keeps the plain key and the next ones get "#2", "#3" and so on.
    // Input rows are counted too, so reordering or inserting rows in the CSV changes which entry
    // of raw() a row is compared with.
    if (int n = ++seen[key]; n > 1) key += "#" + std::to_string(n);
    Check c;
    c.suite = "FAO-56 examples";
    c.name = row.at("example") + " " + row.at("symbol") + ", " + row.at("quantity");
    c.source = page_of(row);
    c.published = row.at("published_value");
    int decimals = static_cast<int>(number(row.at("decimals_printed")));
    if (row.at("role") == "input") {
      c.computed = "(input)";
      c.agreement = "given";
      c.pass = true;
      checks.push_back(c);
      continue;
    }
    auto found = raw.find(key);
    // pass keeps its default of false here, so a row that raw() has no entry for shows up as a
    // failure and isn't silently dropped.
    if (found == raw.end()) {
      c.computed = "(not computed)";
      c.agreement = "no computation for " + key;
      checks.push_back(c);
      continue;
    }
    double value = found->second;
    c.computed = shown(value, c.published, decimals);
    // Judged on the full-precision value, not on the text made for display.
    bool from_raw = agrees(value, c.published, decimals);
    auto misprint = misprints.find(key);
    if (from_raw) {
      c.agreement = "at " + decimals_text(decimals);
      c.pass = true;
    } else {
      c.agreement = "differs from the raw inputs at " + decimals_text(decimals);
    }
    // Looked up by the bare symbol, without "#2", since the formula is the same for each
    // occurrence. It is tried even when the raw value agrees, so that the report shows both.
    if (auto chained = fao56::from_printed(row.at("symbol"), operands(row.at("inputs")))) {
      bool from_chain = agrees(*chained, c.published, decimals);
      c.agreement += "; from the printed operands " + shown(*chained, c.published, decimals) +
                     (from_chain ? ", within" : ", outside");
      // Either route is enough: a result worked out by hand from rounded operands can miss the raw
      // value's rounding and still follow from what is printed.
      c.pass = c.pass || from_chain;
    }
    // Has to come after the steps above because it replaces their verdict: a listed misprint
    // passes just when the raw inputs don't give the printed value, whatever the printed operands
    // gave.
    if (misprint != misprints.end()) {
      c.agreement += "; misprint: " + misprint->second;
      c.pass = !from_raw;  // a misprint the equations reproduce is no misprint
    }
    if (!row.at("note").empty()) c.agreement += " (note: " + row.at("note") + ")";
    checks.push_back(c);
  }
  return checks;
}

// The table's name selects the routine and the number after '=' in the inputs is its argument x.
// Rows of other tables produce no check.
std::vector<Check> fao56_tables(const std::filesystem::path& data) {
  std::vector<Check> checks;
  for (const Row& row : read_csv(data / "fao56_annex_tables.csv")) {
    const std::string& table = row.at("table");
    std::string input = row.at("inputs");
    double x = NAN;
    if (auto eq = input.find('='); eq != std::string::npos) {
      std::string text = input.substr(eq + 1);
      text = text.substr(0, text.find(' '));
      // number() throws on other text, so it is called only when the input starts like a number.
      // Otherwise x stays NaN, which does no harm in a row whose table is skipped below.
      if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
        x = number(text);
      }
    }
    double value;
    if (table == "Table2.1") {
      value = refet::atmospheric_pressure(x);
    } else if (table == "Table2.2") {
      value = refet::psychrometric_constant(refet::atmospheric_pressure(x));
    } else if (table == "Table2.3") {
      value = refet::saturation_vapour_pressure(x);
    } else if (table == "Table2.4") {
      value = refet::vapour_pressure_slope(x);
    } else if (table == "Table2.8") {
      // With vapour pressure 0 the humidity factor of eq. 39 is 0.34, and with Rs equal to Rso the
      // cloudiness factor is 1.35 - 0.35 = 1. Equal temperatures make the mean of the two fourth
      // powers the power itself, so dividing by 0.34 leaves sigma T^4.
      value = refet::net_longwave_radiation(x, x, 0, 1, 1) / 0.34;
    } else if (table == "Table2.9") {
      // A speed of 1 returns the conversion factor for height x itself.
      value = refet::wind_speed_at_2m(1, x);
    } else {
      continue;  // unit conversions: no routine of the library
    }
    int decimals = static_cast<int>(number(row.at("decimals_printed")));
    Check c;
    c.suite = "FAO-56 Annex 2 tables";
    // Splits after the five letters of "Table": "Table2.1" becomes "Table 2.1".
    c.name = table.substr(0, 5) + " " + table.substr(5) + " " + row.at("symbol") + ", " + input;
    c.source = page_of(row);
    c.published = row.at("published_value");
    c.computed = fixed(value, decimals);
    // Compared as text, which is stricter than agrees(): the CSV has to hold the value with
    // exactly decimals_printed decimals, trailing zeros included.
    c.pass = c.computed == c.published;
    c.agreement = c.pass ? "exact at " + decimals_text(decimals) : "differs";
    checks.push_back(c);
  }
  return checks;
}

// Fits the same points twice, by calling the routine and by running the program at the path
// linfit, and compares both with the certified values. Each quantity thus gives two checks.
std::vector<Check> nist_norris(const std::filesystem::path& data, const std::string& linfit) {
  std::vector<double> x, y;
  for (const Row& row : read_csv(data / "nist" / "norris.csv")) {
    x.push_back(number(row.at("x")));
    y.push_back(number(row.at("y")));
  }
  // Kept as text so that the report can show the certified digits as published; they are converted
  // only for the comparison.
  std::map<std::string, std::string> certified;
  for (const Row& row : read_csv(data / "nist" / "norris_certified.csv")) {
    certified[row.at("quantity")] = row.at("certified_value");
  }
  const auto n = static_cast<std::int32_t>(x.size());
  const linfit::LineFit fit = linfit::linfit(x, y);

  // The program on the same data: the count, then one "x y" record a point; mode 0 fits all.
  std::string input = std::to_string(n) + "\n";
  for (std::size_t i = 0; i < x.size(); ++i) input += shortest(x[i]) + " " + shortest(y[i]) + "\n";
  testing::RunResult run = testing::run_program(linfit, input, std::string_view("0\n"));
  // Figures of the program's output by label. If the program fails or prints nothing this stays
  // empty, and each check of the report then fails for want of a value.
  std::map<std::string, double> report;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // "# a   :  0.00000000E+00"
    if (line.size() > 8 && line[0] == '#' && line.find(':') != std::string::npos) {
      // Takes what lies between "# " and the colon, then drops the padding: "# a   :" gives "a".
      // For a label of blanks find_last_not_of() gives npos, and npos + 1 wraps to 0 and clears
      // it.
      std::string label = line.substr(2, line.find(':') - 2);
      label.erase(label.find_last_not_of(' ') + 1);
      std::string value = line.substr(line.find(':') + 1);
      value.erase(0, value.find_first_not_of(' '));
      // Other lines of the output can have the same shape without a number after the colon;
      // number() throws on them and they are passed over.
      try {
        report[label] = number(value);
      } catch (const std::runtime_error&) {
      }
    }
  }

  // certified is the key in the certified CSV and label the name in the program's report, which
  // differ for the same quantity.
  struct Quantity {
    const char* name;
    const char* certified;
    double routine;
    const char* label;
    double routine_minimum, report_minimum;
  };
  // The last two columns are the least digits of agreement. The report's floor is lower because
  // its figures are text with eight decimals, while the routine returns full doubles.
  const Quantity quantities[] = {
      {"intercept B0", "B0", fit.a, "a", 12, 7},
      {"slope B1", "B1", fit.b, "b", 12, 7},
      {"standard deviation of B0", "sd_B0", fit.da, "da", 12, 7},
      {"standard deviation of B1", "sd_B1", fit.db, "db", 12, 7},
      {"R squared", "R_squared", fit.r2, "r^2", 12, 7},
  };
  std::vector<Check> checks;
  for (const Quantity& q : quantities) {
    double expected = number(certified.at(q.certified));
    for (int through_program = 0; through_program < 2; ++through_program) {
      Check c;
      c.suite = "NIST StRD Norris (linfit)";
      c.source = "NIST StRD, Norris, certified values";
      c.published = certified.at(q.certified);
      double value = q.routine, minimum = q.routine_minimum;
      if (through_program) {
        auto found = report.find(q.label);
        // NaN marks a label that the report lacks, so it can't be confused with a printed 0.
        value = found == report.end() ? NAN : found->second;
        minimum = q.report_minimum;
        c.name = std::string(q.name) + ", linfit program's report (\"" + q.label + "\")";
      } else {
        c.name = std::string(q.name) + ", linfit routine";
      }
      // A missing value counts as 0 digits; digits() would pass the NaN on into the text of the
      // agreement.
      double d = std::isnan(value) ? 0 : digits(value, expected);
      c.computed = through_program ? fixed(value, 8) : shortest(value);
      if (through_program) {
        char buffer[64];
        auto r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 8);
        c.computed = std::string(buffer, r.ptr);
      }
      c.pass = d >= minimum;
      c.agreement = digits_text(d) + " (at least " + fixed(minimum, 0) + ")";
      checks.push_back(c);
    }
  }
  return checks;
}

// Each row of the certified file names a data set, read from the text file of that name with one
// number a line.
std::vector<Check> nist_univariate(const std::filesystem::path& data) {
  std::vector<Check> checks;
  for (const Row& row : read_csv(data / "nist" / "univariate_certified.csv")) {
    const std::string set = row.at("set");
    std::ifstream in(data / "nist" / "univariate" / (set + ".txt"));
    std::vector<double> x;
    for (std::string line; std::getline(in, line);) {
      // Trims both ends, since number() accepts no blanks. On a line of blanks find_first_not_of()
      // gives npos, which erases it all, and the line is then skipped.
      line.erase(0, line.find_first_not_of(" \t"));
      line.erase(line.find_last_not_of(" \t\r") + 1);
      if (!line.empty()) x.push_back(number(line));
    }
    const auto n = static_cast<std::int32_t>(x.size());
    std::vector<double> dx(x.size(), 1.0);
    // One variable of n points, with its uncertainties in the same layout, so index 0 below is the
    // whole result.
    const covstat::WeightedStatistics statistics =
        covstat::covstat({x, x.size(), 1, x.size()}, {dx, dx.size(), 1, dx.size()});
    const double ave = statistics.means[0], sd = covstat::standard_deviations(statistics)[0];
    // The certified s divides by n - 1 and has to be scaled before the comparison: for n = 3 and s
    // = 1 the expected value is sqrt(2/3), about 0.8165.
    double mean = number(row.at("sample_mean")), s = number(row.at("sample_sd"));
    // One uncertainty for all makes covstat's covariance the population one (divide by n).
    double expected_sd = s * std::sqrt((n - 1.0) / n);
    struct Quantity {
      std::string name, published;
      double value, expected, minimum;
    };
    // The standard deviation of the NumAcc sets has a lower floor of 8 digits: their values are
    // large next to their spread, so subtracting the mean cancels leading digits. rfind() at
    // position 0 tests for the prefix.
    const Quantity quantities[] = {
        {"mean", row.at("sample_mean"), ave, mean, 13},
        {"standard deviation, s*sqrt((n-1)/n)",
         row.at("sample_sd") + " * sqrt(" + std::to_string(n - 1) + "/" + std::to_string(n) + ")",
         sd, expected_sd, set.rfind("NumAcc", 0) == 0 ? 8.0 : 12.0},
    };
    for (const Quantity& q : quantities) {
      Check c;
      c.suite = "NIST StRD univariate (covstat)";
      c.name = set + " " + q.name + ", equal uncertainties";
      c.source = "NIST StRD, univariate " + set + ", certified values";
      c.published = q.published;
      c.computed = shortest(q.value);
      double d = digits(q.value, q.expected);
      c.pass = d >= q.minimum;
      c.agreement = digits_text(d) + " (at least " + fixed(q.minimum, 0) + ")";
      checks.push_back(c);
    }
  }
  return checks;
}

std::vector<Check> gregorian_calendar() {
  std::vector<Check> checks;
  // Compares the two texts after they have been moved into the check, since the parameters no
  // longer hold them by then.
  auto add = [&](std::string name, std::string source, std::string published,
                 std::string computed) {
    Check c;
    c.suite = "Gregorian calendar (calendar::doy)";
    c.name = std::move(name);
    c.source = std::move(source);
    c.published = std::move(published);
    c.computed = std::move(computed);
    c.pass = c.published == c.computed;
    c.agreement = c.pass ? "exact" : "differs";
    checks.push_back(c);
  };
  // Year lengths by the Gregorian rule (every fourth year, but not centuries unless divisible by
  // 400), the proleptic calendar before 1582 and year 0 (1 BC) included.
  for (int year :
       {-400, -100, -4, 0, 1, 1582, 1600, 1700, 1800, 1900, 1996, 2000, 2023, 2024, 2100, 2400}) {
    // The remainder of an exact multiple is 0 for negative years too, so the rule holds unchanged:
    // -400, -4 and 0 are leap years, -100 and 1900 are not. The day number of 31 December is the
    // year's length.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    add("days in the year " + std::to_string(year) + " (31 December)", "ISO 8601 (Gregorian rule)",
        leap ? "366" : "365", std::to_string(calendar::doy(year, 12, 31)));
  }
  // FAO-56 Table 2.5's printed rule, J = INTEGER(275 M / 9 - 30 + D) - 2, plus 2 if M < 3, plus
  // 1 if a leap year and M > 2, for every day of a 400-year cycle.
  int agree = 0, days = 0;
  static constexpr int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // This cycle has 97 leap years, as 2100, 2200 and 2300 are common, which makes 400 * 365 + 97 =
  // 146097 dates.
  for (int year = 2001; year <= 2400; ++year) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= length[month - 1] + (month == 2 && leap); ++day) {
        // Integer division does the rule's INTEGER(), since the other terms are whole. For 1 March
        // 2024: 825 / 9 = 91, 91 - 30 + 1 - 2 = 60, plus 1 for the leap year is 61, which is 31 +
        // 29 + 1.
        int j = (275 * month / 9 - 30 + day) - 2 + (month < 3 ? 2 : 0) + (leap && month > 2);
        agree += calendar::doy(year, month, day) == j;
        ++days;
      }
    }
  }
  // Passes only if the two counts are equal, so a single wrong date fails the check.
  add("every date of 2001-2400 against FAO-56's rule for J", "FAO-56 p. 218 (Table 2.5)",
      std::to_string(days) + " dates", std::to_string(agree) + " dates");
  return checks;
}

std::vector<Check> all(const std::filesystem::path& data, const std::string& linfit) {
  std::vector<Check> checks = fao56_examples(data);
  // The elements of a braced list are evaluated from left to right, so the suites run and are
  // appended in the order written.
  for (auto part : {fao56_tables(data), nist_norris(data, linfit), nist_univariate(data),
                    gregorian_calendar()}) {
    checks.insert(checks.end(), part.begin(), part.end());
  }
  return checks;
}

std::string markdown(const std::vector<Check>& checks) {
  std::string out =
      "<!-- SPDX-License-Identifier: MIT -->\n"
      "# Validation against published numbers\n\n"
      "Generated by `validation_report` from the conformance suite (`ctest -L reference`); do "
      "not edit. Regenerate with\n`cmake --build build/default --target validation_report && "
      "build/default/bin/validation_report validation build/default/bin/linfit > "
      "docs/validation.md`.\nThe sources and their citations are in `validation/README.md`.\n";
  std::string suite;
  std::size_t passed = 0;
  for (const Check& c : checks) {
    // A new heading and table start whenever the suite's name changes, so the checks of one suite
    // have to stand together, as all() delivers them.
    if (c.suite != suite) {
      suite = c.suite;
      out += "\n## " + suite +
             "\n\n| case | source | published | hydrokit | agreement |\n"
             "|---|---|---|---|---|\n";
    }
    // A bare '|' would end the table cell, so "a|b" is written as "a\|b".
    auto cell = [](std::string text) {
      std::string escaped;
      for (char ch : text) {
        if (ch == '|') escaped += '\\';
        escaped += ch;
      }
      return escaped;
    };
    out += "| " + cell(c.name) + " | " + cell(c.source) + " | " + cell(c.published) + " | " +
           cell(c.computed) + " | " + cell(c.pass ? c.agreement : "FAILS: " + c.agreement) + " |\n";
    passed += c.pass;
  }
  out += "\n" + std::to_string(passed) + " of " + std::to_string(checks.size()) + " checks pass.\n";
  return out;
}

}  // namespace hydrokit::validation
