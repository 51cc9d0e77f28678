// SPDX-License-Identifier: MIT
#include "refet/refet_program.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/io/number_text.h>
#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

#include "refet/daily.h"
#include "refet/hourly.h"
#include "refet/low_data_formulas.h"
#include "refet/periods.h"
#include "refet/station_file.h"
#include "refet/units.h"

namespace hydrokit::refet {
namespace {

// Turns a station's CSV of days or hours into CSV of evapotranspiration, by line or by period.
// program() reads the options into Settings, opens the file and hands both to Station, whose run()
// takes one line at a time: it checks the time, converts the values, computes the result in
// daily() or hourly(), and writes it or adds it to the totals. The first data line decides between
// days and hours. NaN stands for a missing value up to the output, where it becomes an empty
// field. Lines must be in time order, because night cloudiness and totals carry over between them.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// read_settings() compares these names one by one, so an option added here needs a branch there as
// well.
constexpr shell::Option options[] = {
    {"--latitude", "DEG", "the site's latitude, degrees north (required)"},
    {"--elevation", "M",
     "the site's elevation, m (required by fao56,\nasce-short, asce-tall, priestley-taylor "
     "and\nmakkink)"},
    {"--wind-height", "M", "height of the wind measurement, m (2)"},
    {"--longitude", "DEG", "the site's longitude, degrees east (hourly\ndata)"},
    {"--timezone-longitude", "DEG",
     "longitude of the centre of the time zone of\nthe clock times, degrees east (hourly data)"},
    {"--method", "NAME",
     "fao56 (the default), asce-short, asce-tall,\nhargreaves, priestley-taylor, makkink, "
     "oudin\nor hamon"},
    {"--rso", "FORM",
     "clear-sky radiation: simple (FAO-56 eq. 37,\nthe default of fao56) or full (from "
     "pressure\nand precipitable water, the default of asce)"},
    {"--night-rs-rso", "R", "Rs/Rso of night hours before the first evening\nseen (0.5)"},
    {"--units", "LIST", "units of columns, COLUMN=UNIT,...: see above"},
    {"--missing", "LIST", "texts of a missing value (NA,NaN,-999,-9999)"},
    {"--decimal-comma", "", "read 14,1 as 14.1"},
    {"--fill", "HOW", "fao56 (estimate what is missing, flagged) or\nnone"},
    {"--columns", "LIST", "intermediates to write after et0: see above"},
    {"--digits", "N", "decimals of the output (2), or full"},
    {"--aggregate", "PERIOD", "totals per dekad, month or year"},
};

}  // namespace

const shell::Usage usage{
    "refet", "Reference evapotranspiration from a station's weather file, CSV in and out.",
    "Reads a CSV file with a header line whose columns are found by name, in any\n"
    "order and case: date (YYYY-MM-DD for days, YYYY-MM-DDTHH:MM for the end of an\n"
    "hour), tmax, tmin, tmean, rhmax, rhmin, rhmean, tdew, ea, rs, sunshine, wind,\n"
    "precipitation; other columns are not read. Fields are separated by \",\", \";\"\n"
    "or a tab, as on the header line. Writes CSV on standard output: date,et0 (mm),\n"
    "then the --columns asked for and what was estimated, a line for each line\n"
    "read; with --aggregate, a line a period: period,et0, precipitation and\n"
    "p_minus_et0 when the input has precipitation, days,missing.\n"
    "Units are FAO-56's unless --units declares others: tmax, tmin, tmean, tdew: C,\n"
    "F, K; ea: kPa, hPa, mbar; rs: MJ/m2/d (MJ/m2/h for hours), W/m2, ly/d (ly/h);\n"
    "wind: m/s, km/h, mph, knots; precipitation: mm, in; rh*: %; sunshine: h.\n"
    "--columns takes tmean, pressure, gamma, delta, es, ea, ra, n, rs, rso, rns,\n"
    "rnl, rn, g, u2. Reads no other file.\n",
    options};

namespace {

// The values serve as indices into `method_names`, so the two must list the methods in the same
// order.
enum class Method {
  fao56,
  asce_short,
  asce_tall,
  hargreaves,
  priestley_taylor,
  makkink,
  oudin,
  hamon
};

constexpr std::pair<std::string_view, Method> method_names[] = {
    {"fao56", Method::fao56},
    {"asce-short", Method::asce_short},
    {"asce-tall", Method::asce_tall},
    {"hargreaves", Method::hargreaves},
    {"priestley-taylor", Method::priestley_taylor},
    {"makkink", Method::makkink},
    {"oudin", Method::oudin},
    {"hamon", Method::hamon},
};

bool penman_monteith_method(Method m) {
  return m == Method::fao56 || m == Method::asce_short || m == Method::asce_tall;
}
// These are the methods that work with air pressure, which is derived from the elevation.
bool needs_elevation(Method m) {
  return penman_monteith_method(m) || m == Method::priestley_taylor || m == Method::makkink;
}
bool needs_humidity(Method m) {
  return penman_monteith_method(m) || m == Method::priestley_taylor;
}
bool needs_radiation(Method m) {
  return penman_monteith_method(m) || m == Method::priestley_taylor || m == Method::makkink;
}
// Oudin and Hamon use the mean temperature alone, so a file with just tmean is enough for them.
bool needs_range(Method m) {
  return m != Method::oudin && m != Method::hamon;
}
// Whether the fill may estimate something the method uses: Rs, ea or the wind.
bool estimates(Method m) {
  return needs_radiation(m) || needs_humidity(m);
}

// The intermediates that --columns may ask for, in the order of their names.
enum class Intermediate {
  tmean,
  pressure,
  gamma,
  delta,
  es,
  ea,
  ra,
  n,
  rs,
  rso,
  rns,
  rnl,
  rn,
  g,
  u2
};
// Must follow the order of the enumerators, which index it for the header. Its size also sets the
// length of LineResult::intermediates.
constexpr std::pair<std::string_view, Intermediate> intermediate_names[] = {
    {"tmean", Intermediate::tmean}, {"pressure", Intermediate::pressure},
    {"gamma", Intermediate::gamma}, {"delta", Intermediate::delta},
    {"es", Intermediate::es},       {"ea", Intermediate::ea},
    {"ra", Intermediate::ra},       {"n", Intermediate::n},
    {"rs", Intermediate::rs},       {"rso", Intermediate::rso},
    {"rns", Intermediate::rns},     {"rnl", Intermediate::rnl},
    {"rn", Intermediate::rn},       {"g", Intermediate::g},
    {"u2", Intermediate::u2}};

// The optional members keep "not given" apart from any value, so that requirements and defaults
// that depend on the method can be settled after all options are read.
struct Settings {
  std::optional<double> latitude, elevation, longitude, timezone_longitude;
  double wind_height = 2;
  double night_relative_radiation = polar_night_relative_radiation;
  Method method = Method::fao56;
  // When empty, Station::run() picks the method's default: simple for FAO-56, full for ASCE.
  std::optional<ClearSky> clear_sky;
  std::string units;
  FieldRules rules;
  bool fill = true;
  std::vector<Intermediate> columns;
  int digits = 2;  // -1: the shortest text that reads back the same
  std::optional<Period> aggregate;
};

// Being noreturn lets choice() end in a call to it without returning a value.
[[noreturn]] void usage_error(std::string problem) {
  throw shell::UsageError(std::move(problem));
}

// An empty list has no items, but empty items inside a list are kept: "a,,b" gives three, the
// second empty. The items are views into the option's text, which must outlive them.
std::vector<std::string_view> list_items(std::string_view list) {
  std::vector<std::string_view> items;
  if (list.empty()) return items;
  for (;;) {
    const std::size_t end = list.find(',');
    items.push_back(list.substr(0, end));
    if (end == std::string_view::npos) return items;
    list.remove_prefix(end + 1);
  }
}

// Both limits are allowed values, and they are named in the error message.
double number_option(const shell::GivenOption& o, double low, double high) {
  double v = 0;
  const std::string_view text = o.value;
  // Keeps out words such as "inf" and "nan", and hexadecimal forms, before the parser sees them.
  const bool decimal = !text.empty() && text.find_first_not_of("0123456789.eE+-") == text.npos;
  // The range test is written as a negation so that a NaN, which fails every comparison, would be
  // refused too.
  if (!decimal || io::parse_real(text, v) != io::Parsed::ok || !(v >= low && v <= high)) {
    char low_text[32], high_text[32];
    const auto l = std::to_chars(low_text, low_text + 32, low).ptr;
    const auto h = std::to_chars(high_text, high_text + 32, high).ptr;
    usage_error(std::string(o.name) + " takes a number from " + std::string(low_text, l) + " to " +
                std::string(high_text, h) + ", not " + io::quote(text));
  }
  return v;
}

// The value that `text` names among `choices`; a usage error naming them all otherwise.
template <class T, std::size_t N>
T choice(std::string_view option, std::string_view text,
         const std::pair<std::string_view, T> (&choices)[N]) {
  // The list for the message is built while the search goes on, with commas and a final " or ":
  // "dekad, month or year". Matching is exact, so upper case is not accepted.
  std::string names;
  for (std::size_t k = 0; k < N; ++k) {
    if (text == choices[k].first) return choices[k].second;
    names += (k == 0 ? "" : k + 1 == N ? " or " : ", ") + std::string(choices[k].first);
  }
  usage_error(std::string(option) + " takes " + names + ", not " + io::quote(text));
}

constexpr std::pair<std::string_view, ClearSky> clear_sky_names[] = {
    {"simple", ClearSky::elevation}, {"full", ClearSky::pressure_and_water}};
constexpr std::pair<std::string_view, bool> fill_names[] = {{"fao56", true}, {"none", false}};
constexpr std::pair<std::string_view, Period> period_names[] = {
    {"dekad", Period::dekad}, {"month", Period::month}, {"year", Period::year}};

// When an option is repeated the last one holds, except that --units and --columns add to what
// came before. What depends on several options is checked after the loop, so their order does not
// matter.
Settings read_settings(const std::vector<shell::GivenOption>& given) {
  Settings s;
  for (const shell::GivenOption& o : given) {
    const std::string_view name = o.name, value = o.value;
    if (name == "--latitude") {
      s.latitude = number_option(o, -90, 90);
    } else if (name == "--elevation") {
      s.elevation = number_option(o, -500, 9000);
    } else if (name == "--wind-height") {
      s.wind_height = number_option(o, 0.5, 100);
    } else if (name == "--longitude") {
      s.longitude = number_option(o, -180, 180);
    } else if (name == "--timezone-longitude") {
      s.timezone_longitude = number_option(o, -180, 180);
    } else if (name == "--night-rs-rso") {
      s.night_relative_radiation = number_option(o, 0, 1);
    } else if (name == "--method") {
      s.method = choice(name, value, method_names);
    } else if (name == "--rso") {
      s.clear_sky = choice(name, value, clear_sky_names);
    } else if (name == "--units") {
      // Repeated --units are joined with a comma into one list, which ColumnUnits then reads as if
      // given at once.
      s.units += (s.units.empty() ? "" : ",") + std::string(value);
    } else if (name == "--missing") {
      // The given list replaces the one in the rules and does not extend it, so an empty value
      // leaves no text that means missing.
      s.rules.missing.clear();
      for (const std::string_view item : list_items(value)) s.rules.missing.emplace_back(item);
    } else if (name == "--decimal-comma") {
      s.rules.decimal_comma = true;
    } else if (name == "--fill") {
      s.fill = choice(name, value, fill_names);
    } else if (name == "--columns") {
      for (const std::string_view item : list_items(value)) {
        // Order and repeats are kept, and the header and the lines both go through this vector, so
        // they stay in step.
        s.columns.push_back(choice("--columns", item, intermediate_names));
      }
    } else if (name == "--digits") {
      if (value == "full") {
        // -1 tells put_number() to write the shortest exact text.
        s.digits = -1;
      } else {
        s.digits = static_cast<int>(number_option(o, 0, 17));
        // number_option() also takes "2.0" or "1e1", which lie within the range; only plain digits
        // may pass here.
        if (value.find_first_not_of("0123456789") != value.npos) {
          usage_error("--digits takes a whole number from 0 to 17 or full, not " +
                      io::quote(value));
        }
      }
    } else if (name == "--aggregate") {
      s.aggregate = choice(name, value, period_names);
    }
  }
  // The latitude is dereferenced without a test from here on, and so is the elevation for the
  // methods that need it. These two checks are what makes that valid.
  if (!s.latitude) usage_error("--latitude is required");
  if (needs_elevation(s.method) && !s.elevation) {
    usage_error("--elevation is required by --method " +
                std::string(method_names[static_cast<std::size_t>(s.method)].first));
  }
  if (s.clear_sky && !penman_monteith_method(s.method)) {
    usage_error("--rso is for the Penman-Monteith methods (fao56, asce-short, asce-tall)");
  }
  if (s.aggregate && !s.columns.empty())
    usage_error("--columns has no place in --aggregate totals");
  // The units are checked here for daily data, and again for hourly data once the file shows it.
  if (const std::string problem = ColumnUnits(false).declare(s.units); !problem.empty()) {
    usage_error(problem);
  }
  return s;
}

// Appends a number as the output writes it: `digits` decimals, or the shortest text that reads
// back the same double; nothing (an empty field) for NaN, which is no value.
void put_number(std::string& out, double v, int digits) {
  // An infinite value leaves the field empty just as NaN does.
  if (!std::isfinite(v)) return;
  char text[io::max_form_size];
  if (digits > 0) {
    // fixed_form's digits are to_chars's, from exact integers; with no decimals it writes a
    // point, which this output does not.
    out.append(text, io::fixed_form(v, digits, text));
    return;
  }
  // Two cases are left here: negative `digits` for the shortest text, and 0, for which the fixed
  // format writes "4" for 4.2, without a point.
  const auto result =
      digits < 0 ? std::to_chars(text, text + sizeof text, v)
                 : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, digits);
  out.append(text, result.ptr);
}

// What the fill estimated for one line.
struct Estimated {
  bool rs = false, ea = false, wind = false;
  bool any() const { return rs || ea || wind; }
};

// The result of one line: ETo and the intermediates (NaN where there is none).
struct LineResult {
  double et0 = nan;
  // Indexed by Intermediate. The braces give zeros, so daily() and hourly() fill it with NaN
  // before they set anything.
  std::array<double, std::size(intermediate_names)> intermediates{};
  Estimated estimated;
};

// Works through one file from top to bottom. It holds references to the settings, the file and the
// session, which must outlive it, and a run's state: the previous line's time, the night's
// cloudiness, the open totals. run() sets up the method's constants before the first line, and
// first_line() completes the setup once the kind of data is known, so run() is meant to be called
// once per object.
class Station {
 public:
  // `units_` starts as those of daily data just to have a value; first_line() replaces it.
  Station(const Settings& settings, StationFile& file, shell::Session& session)
      : s_(settings), file_(file), session_(session), units_(false) {}

  void run();

 private:
  void check_columns() const;
  void first_line(const Stamp& stamp);
  Stamp stamp_of_line();
  double value(Column column) const;
  void check_consistency() const;
  // ωs, Ra, N and sin β24 of a day at the station's latitude, computed once for each day of the
  // year.
  struct Sky {
    formulas::Sun sun{};
    double daylight_hours = 0, sin_beta = 0;
    // Set when the entry has been computed; the array starts with all entries unknown.
    bool known = false;
  };
  // The Penman-Monteith terms of the run (the method's, or FAO-56's for --columns) and the
  // site's air pressure.
  daily::Method terms_method_ = daily::fao56;
  // Set in run() when an elevation is given.
  double pressure_ = 0;
  // For hours: the method's terms, the latitude's sine, cosine and tangent, and what the day of
  // the hours' midpoints gives, kept while the day stays the same.
  hours::HourMethod hour_method_ = hours::fao56_hour;
  // Set at the start of run(), before hour_day() takes its tangent for the sunset.
  formulas::Angle phi_{};
  struct HourDay {
    // No day of a file has this number, so the first hour is sure to compute its day.
    std::int64_t day_number = std::numeric_limits<std::int64_t>::min();
    double j = 0, omega_s = 0, seasonal = 0;
    formulas::Day day{};
  } hour_day_;
  const HourDay& hour_day(std::int64_t day_number);
  const Sky& sky_of(std::int32_t j);
  // Indexed by the day of the year, 1 to 366; entry 0 stays unused.
  std::array<Sky, 367> skies_{};
  LineResult daily(const Stamp& stamp);
  LineResult hourly(const Stamp& stamp);
  // priestley_taylor() and makkink() with the site's pressure and the day's sky.
  double priestley_taylor_of(const Sky& sky, double tmax, double tmin,
                             const daily::SaturationRange& e, double ea, double rs) const {
    // priestley() takes only delta, gamma, rn and g from these terms. The wind is a fixed 2.0, so
    // a day without a wind measurement can still be computed.
    return low_data::priestley(daily::terms(daily::fao56, sky.sun.ra, 0.0, pressure_, *s_.elevation,
                                            tmax, tmin, e, ea, rs, 2.0, 0.0),
                               priestley_taylor_alpha);
  }
  double makkink_of(double tmax, double tmin, double rs) const {
    return low_data::makkink_of(pressure_, tmax, tmin, rs, makkink_c, makkink_offset);
  }
  double actual_vapour_pressure(double tmin, const daily::SaturationRange& e,
                                Estimated& estimated) const;
  void write_line(const LineResult& result);
  void write_totals(const PeriodTotals& totals);
  void add_to_totals(const Stamp& stamp, double et0, double precipitation);
  void close_day();

  const Settings& s_;
  StationFile& file_;
  shell::Session& session_;
  ColumnUnits units_;
  bool hourly_ = false;
  // Empty until the first data line is accepted, which is how stamp_of_line() knows to call
  // first_line() and run() can tell a file without lines.
  std::optional<Stamp> previous_;
  std::int64_t previous_line_ = 0;
  // Present only with --aggregate; run() chooses between totals and lines by it.
  std::optional<Totals> totals_;
  // The sums of the hours of one day, for the totals of hourly data.
  struct HourSums {
    std::int64_t day = 0;
    bool open = false;
    double et0 = 0, precipitation = 0;
    // Hours with a value, counted apart for the two sums, so a gap in precipitation does not spoil
    // the day's ETo.
    std::int32_t et0_hours = 0, precipitation_hours = 0;
  } hours_;
  double night_relative_radiation_ = 0.5;
  // The current line's values after unit conversion, NaN where missing, indexed by Column.
  std::array<double, column_count> values_{};
  std::string out_;
  // The summary.
  std::int64_t read_ = 0, empty_ = 0, estimated_rs_ = 0, estimated_ea_ = 0, estimated_wind_ = 0;
};

std::string_view method_name(Method m) {
  return method_names[static_cast<std::size_t>(m)].first;
}

// Checks the header against the method once, so that a file which could not give a single value is
// refused at the start. With the fill on, a daily file may lack humidity, radiation and wind,
// since daily() estimates them.
void Station::check_columns() const {
  const std::string method(method_name(s_.method));
  const auto need = [&](bool present, std::string_view what) {
    if (!present)
      file_.reject_header("the header has no " + std::string(what) + ", which --method " + method +
                          " needs" + (s_.fill ? "" : " with --fill none"));
  };
  // For hours the fill covers the wind alone, so temperature, humidity and radiation are required
  // in either case.
  if (hourly_) {
    need(file_.has(Column::tmean), "tmean column (the hour's temperature)");
    const bool humidity =
        file_.has(Column::ea) || file_.has(Column::tdew) || file_.has(Column::rhmean);
    need(humidity, "ea, tdew or rhmean column");
    need(file_.has(Column::rs), "rs column");
    if (!s_.fill) need(file_.has(Column::wind), "wind column");
    return;
  }
  const bool range = file_.has(Column::tmax) && file_.has(Column::tmin);
  if (needs_range(s_.method)) {
    need(range, "tmax and tmin columns");
  } else {
    need(range || file_.has(Column::tmean), "tmean column (or tmax and tmin)");
  }
  // rhmin does not count by itself: actual_vapour_pressure() uses it only together with rhmax.
  const bool humidity = file_.has(Column::ea) || file_.has(Column::tdew) ||
                        file_.has(Column::rhmax) || file_.has(Column::rhmean);
  if (needs_humidity(s_.method) && !s_.fill) need(humidity, "ea, tdew, rhmax or rhmean column");
  // Sunshine hours are enough, because daily() turns them into rs.
  const bool radiation = file_.has(Column::rs) || file_.has(Column::sunshine);
  if (needs_radiation(s_.method) && !s_.fill) need(radiation, "rs or sunshine column");
  if (penman_monteith_method(s_.method) && !s_.fill) need(file_.has(Column::wind), "wind column");
}

// Everything that can refuse the file comes before the first write, so a refused header leaves no
// partial output. The order also matters within: `hourly_` decides the units and which columns
// check_columns() asks for.
void Station::first_line(const Stamp& stamp) {
  hourly_ = stamp.hourly();
  // The units accepted differ between days and hours, rs per day or per hour for one, so the
  // declaration is read again for the kind of data found.
  units_ = ColumnUnits(hourly_);
  if (const std::string problem = units_.declare(s_.units); !problem.empty()) {
    file_.reject(Column::date, problem);
  }
  if (hourly_) {
    if (!penman_monteith_method(s_.method)) {
      file_.reject(Column::date, "hourly data, which --method " +
                                     std::string(method_name(s_.method)) +
                                     " does not take: it is a daily method");
    }
    if (s_.method == Method::fao56 && s_.clear_sky == ClearSky::pressure_and_water) {
      file_.reject(Column::date, "hourly data, whose FAO-56 method takes --rso simple only");
    }
    if (!s_.longitude || !s_.timezone_longitude) {
      file_.reject(Column::date, "hourly data, which need --longitude and --timezone-longitude");
    }
  }
  check_columns();
  // The header comment and line.
  const std::string declared = units_.declared_text();
  if (!declared.empty()) session_.output.write_text("# units: " + declared + "\n");
  if (s_.aggregate) {
    std::string header = "period,et0";
    // write_totals() tests the same column, which keeps header and lines equally long.
    if (file_.has(Column::precipitation)) header += ",precipitation,p_minus_et0";
    session_.output.write_text(header + ",days,missing\n");
    totals_.emplace(*s_.aggregate);
    return;
  }
  std::string header = "date,et0";
  for (const Intermediate c : s_.columns) {
    header += ",";
    header += intermediate_names[static_cast<std::size_t>(c)].first;
  }
  // The same condition as in write_line() and in the summary; the three must change together.
  if (s_.fill && estimates(s_.method)) header += ",estimated";
  session_.output.write_text(header + "\n");
}

Stamp Station::stamp_of_line() {
  const std::optional<Stamp> stamp = parse_stamp(file_.date());
  if (!stamp) {
    // The code relies on reject() not returning: `*stamp` is read right after it.
    file_.reject(Column::date,
                 "expected a date YYYY-MM-DD or a date and time "
                 "YYYY-MM-DDTHH:MM, found " +
                     io::quote(file_.date()));
  }
  if (!previous_) {
    first_line(*stamp);
  } else {
    const auto earlier = [this] { return "line " + std::to_string(previous_line_); };
    if (stamp->hourly() != hourly_) {
      file_.reject(Column::date, io::quote(file_.date()) +
                                     (hourly_ ? " is a date among the dates and times of hours"
                                              : " is a date and time among the dates of days") +
                                     " (" + earlier() + ")");
    }
    // Times are compared in minutes, so 2024-06-01T24:00 followed by 2024-06-02T00:00 is a step of
    // 0 and counts as a repeat.
    const std::int64_t step = stamp->minute_number() - previous_->minute_number();
    if (step == 0) file_.reject(Column::date, io::quote(file_.date()) + " repeats " + earlier());
    if (step < 0) {
      file_.reject(Column::date, io::quote(file_.date()) + " comes before " + earlier() +
                                     ": the lines must be in time order");
    }
    // Gaps of whole hours are allowed, and the hours need not end on the hour: 00:30, 01:30, 04:30
    // is a valid series.
    if (hourly_ && step % 60 != 0) {
      file_.reject(Column::date, io::quote(file_.date()) + " is " + std::to_string(step) +
                                     " minutes after " + earlier() +
                                     ": the steps of hourly data are whole hours");
    }
  }
  // Stored only after all checks have passed, so it is the last accepted line that the next one is
  // measured against.
  previous_ = stamp;
  previous_line_ = file_.line();
  return *stamp;
}

// Values that cannot stand together on one line: a minimum above the maximum, a dewpoint
// above the maximum temperature (each within its range, a column in other units, say).
void Station::check_consistency() const {
  // When tmax is missing, neither comparison below holds and the line passes. Equal values pass
  // too, such as a dewpoint equal to tmax.
  const double tmax = value(Column::tmax);
  const auto text = [](double v) {
    char out[32];
    return std::string(out, std::to_chars(out, out + sizeof out, v).ptr);
  };
  for (const Column c : {Column::tmin, Column::tdew}) {
    if (std::isgreater(value(c), tmax)) {  // quietly false for a NaN
      file_.reject(c, text(value(c)) + " C is above tmax, " + text(tmax) + " C" +
                          (units_.declared(c) == units_.declared(Column::tmax)
                               ? ""
                               : ": are the two in the same units (--units)?"));
    }
  }
}

double Station::value(Column column) const {
  return values_[static_cast<std::size_t>(column)];
}

// ea [kPa] from the best humidity measurement of the line, in FAO-56's order of preference
// (ea, Tdew, RHmax with RHmin, RHmax, RHmean); from Tmin when there is none and the fill allows.
// `e` is e° at Tmax and Tmin, which the formulas of atmosphere.h compute anew.
double Station::actual_vapour_pressure(double tmin, const daily::SaturationRange& e,
                                       Estimated& estimated) const {
  // Each measurement is used only if present on this very line, so the source may change from one
  // line to the next. daily() calls this after it has made sure of tmax and tmin, so the estimate
  // from tmin has a value to start from.
  const double rhmax = value(Column::rhmax), rhmin = value(Column::rhmin);
  if (!std::isnan(value(Column::ea))) return value(Column::ea);
  if (!std::isnan(value(Column::tdew)))
    return actual_vapour_pressure_from_dewpoint(value(Column::tdew));
  if (!std::isnan(rhmax) && !std::isnan(rhmin)) return daily::vapour_from_rh(e, rhmax, rhmin);
  if (!std::isnan(rhmax)) return daily::vapour_from_rh_max(e.low, rhmax);
  if (!std::isnan(value(Column::rhmean))) {
    return daily::vapour_from_rh_mean(e, value(Column::rhmean));
  }
  if (!s_.fill) return nan;
  estimated.ea = true;
  return actual_vapour_pressure_from_tmin(tmin);
}

// The first call for a day of the year computes its entry and later years reuse it. The sine
// depends on `terms_method_`, which therefore has to be final before the first call. The reference
// points into `skies_` and stays valid for the object's life.
const Station::Sky& Station::sky_of(std::int32_t j) {
  Sky& sky = skies_[static_cast<std::size_t>(j)];
  if (!sky.known) {
    // The sun of extraterrestrial_radiation() and daylight_hours().
    const formulas::Sun sun = formulas::sun(*s_.latitude, j);
    sky = {sun, formulas::daylight(sun.omega_s), daily::sun_sine_24(terms_method_, *s_.latitude, j),
           true};
  }
  return sky;
}

LineResult Station::daily(const Stamp& stamp) {
  LineResult r;
  r.intermediates.fill(nan);
  auto& in = r.intermediates;
  const auto set = [&in](Intermediate i, double v) { in[static_cast<std::size_t>(i)] = v; };
  // Methods that do not need the elevation may run without one; it is then NaN.
  const double elevation = s_.elevation.value_or(nan);
  const std::int32_t j = calendar::doy(stamp.year, stamp.month, stamp.day);
  const double tmax = value(Column::tmax), tmin = value(Column::tmin);
  const bool range = !std::isnan(tmax) && !std::isnan(tmin);
  // The mean of tmax and tmin goes before a tmean column, which is used only when one of the two
  // is missing.
  const double tmean = range ? (tmax + tmin) / 2 : value(Column::tmean);
  const Sky& sky = sky_of(j);
  const double ra = sky.sun.ra;
  set(Intermediate::tmean, tmean);
  set(Intermediate::ra, ra);
  set(Intermediate::n, sky.daylight_hours);
  // The routines are called with measured or estimated values only: what is missing leaves the
  // day without a value, with no arithmetic on NaN.
  if (!needs_range(s_.method)) {
    if (std::isnan(tmean)) return r;
    r.et0 = s_.method == Method::oudin ? low_data::oudin_of(sky.sun, tmean)
                                       : low_data::hamon_of(sky.sun, tmean, hamon_k);
    return r;
  }
  if (!range) return r;
  // Hargreaves needs nothing beyond the temperatures and Ra. It goes further down only when
  // --columns asks for the terms of the radiation balance.
  if (s_.method == Method::hargreaves && s_.columns.empty()) {
    r.et0 = low_data::hargreaves(sky.sun, tmax, tmin);
    return r;
  }
  double rs = value(Column::rs);
  // A measured rs goes before sunshine. Radiation from sunshine hours counts as measured and is
  // not flagged.
  if (std::isnan(rs) && !std::isnan(value(Column::sunshine))) {
    rs = solar_radiation_from_sunshine(value(Column::sunshine), sky.daylight_hours, ra);
  }
  // Tried last, after rs and sunshine, and only for a method that uses radiation; for others a
  // missing rs stays missing in the output.
  if (std::isnan(rs) && s_.fill && needs_radiation(s_.method)) {
    rs = solar_radiation_from_temperature_range(tmax, tmin, ra);
    r.estimated.rs = true;
  }
  const bool humidity = needs_humidity(s_.method) || !s_.columns.empty();
  // The saturation pressures are skipped when neither the method nor a column uses them, and `ea`
  // is then NaN.
  const daily::SaturationRange e =
      humidity ? daily::saturation_range(tmax, tmin) : daily::SaturationRange{};
  const double ea = humidity ? actual_vapour_pressure(tmin, e, r.estimated) : nan;
  double u2 = value(Column::wind);
  // A wind measured at 2 m is taken as it is, without passing through the height formula.
  if (!std::isnan(u2) && s_.wind_height != 2) u2 = wind_speed_at_2m(u2, s_.wind_height);
  if (std::isnan(u2) && s_.fill && penman_monteith_method(s_.method)) {
    u2 = 2;  // FAO-56's stand-in where no wind was measured
    r.estimated.wind = true;
  }
  set(Intermediate::rs, rs);
  set(Intermediate::u2, u2);
  // The intermediates are those of the method when it is a Penman-Monteith one, else FAO-56's
  // of the same day.
  DailyTerms terms{};
  bool have_terms = false;
  // Makkink without --columns has no `ea`, so it does not count as complete and gets its value in
  // the branch below. Its case in the switch is reached only with --columns.
  const bool complete = !std::isnan(rs) && !std::isnan(ea) && !std::isnan(u2);
  if (!complete) {
    // Only the methods that use neither the humidity nor the wind may go on.
    if (s_.method == Method::hargreaves) r.et0 = low_data::hargreaves(sky.sun, tmax, tmin);
    if (s_.method == Method::makkink && !std::isnan(rs)) r.et0 = makkink_of(tmax, tmin, rs);
    if (s_.method == Method::priestley_taylor && !std::isnan(rs) && !std::isnan(ea)) {
      r.et0 = priestley_taylor_of(sky, tmax, tmin, e, ea, rs);
    }
    return r;
  }
  // The terms of asce_daily_terms() and fao56_daily_terms(), with what the site and the day
  // of the year give computed once.
  if (penman_monteith_method(s_.method) || !s_.columns.empty()) {
    // The last argument is the soil heat flux, 0 for a day.
    terms = daily::terms(terms_method_, sky.sun.ra, sky.sin_beta, pressure_, elevation, tmax, tmin,
                         e, ea, rs, u2, 0.0);
    have_terms = true;
  }
  if (have_terms) {
    set(Intermediate::pressure, terms.pressure);
    set(Intermediate::gamma, terms.gamma);
    set(Intermediate::delta, terms.delta);
    set(Intermediate::es, terms.es);
    set(Intermediate::ea, terms.ea);
    set(Intermediate::rso, terms.rso);
    set(Intermediate::rns, terms.rns);
    set(Intermediate::rnl, terms.rnl);
    set(Intermediate::rn, terms.rn);
    set(Intermediate::g, terms.g);
    // For a Penman-Monteith method the column shows the wind its terms report; for the others the
    // measured wind set above stays.
    if (penman_monteith_method(s_.method)) set(Intermediate::u2, terms.u2);
  }
  switch (s_.method) {
    case Method::fao56:
    case Method::asce_short:
    case Method::asce_tall:
      r.et0 = terms.et;
      break;
    case Method::hargreaves:
      r.et0 = low_data::hargreaves(sky.sun, tmax, tmin);
      break;
    case Method::priestley_taylor:
      r.et0 = priestley_taylor_of(sky, tmax, tmin, e, ea, rs);
      break;
    case Method::makkink:
      r.et0 = makkink_of(tmax, tmin, rs);
      break;
    // Both have returned near the top; the cases are here to complete the switch.
    case Method::oudin:
    case Method::hamon:
      break;
  }
  return r;
}

// The day of an hour's midpoint, half an hour before the end its line gives: the hour that
// ends at 00:00 is the last of the day before.
std::int64_t midpoint_day(const Stamp& stamp) {
  const std::int64_t midpoint = stamp.minute_number() - 30;
  // Rounds down for times before 1970 as well: the hour ending 1970-01-01T00:00 has its midpoint
  // at minute -30, and (-30 - 1439) / 1440 gives day -1.
  return midpoint >= 0 ? midpoint / 1440 : (midpoint - 1439) / 1440;
}

void Station::add_to_totals(const Stamp& stamp, double et0, double precipitation) {
  const auto emit = [this](const PeriodTotals& t) { write_totals(t); };
  if (!hourly_) {
    totals_->add(stamp.day_number, et0, precipitation, emit);
    return;
  }
  // Hours are summed into days first: a day has a value when each of its 24 hours has one.
  const std::int64_t day = midpoint_day(stamp);
  // Lines come in time order, so the first hour of another day shows that the open day is
  // finished.
  if (hours_.open && day != hours_.day) close_day();
  // Starts a new day; the members not named here go back to zero.
  if (!hours_.open) hours_ = {day, true};
  if (!std::isnan(et0)) hours_.et0 += et0, ++hours_.et0_hours;
  if (!std::isnan(precipitation))
    hours_.precipitation += precipitation, ++hours_.precipitation_hours;
}

// Hands the finished day to the totals. With 23 of 24 hours the day is missing, as a sum over
// fewer hours would be too low. Nothing happens when no day is open, so run() can call it for
// daily data too.
void Station::close_day() {
  if (!hours_.open) return;
  totals_->add(hours_.day, hours_.et0_hours == 24 ? hours_.et0 : nan,
               hours_.precipitation_hours == 24 ? hours_.precipitation : nan,
               [this](const PeriodTotals& t) { write_totals(t); });
  hours_.open = false;
}

// Keeps one day only, which suffices because hours come in time order and up to 24 in a row share
// their day.
const Station::HourDay& Station::hour_day(std::int64_t day_number) {
  if (day_number != hour_day_.day_number) {
    // The one midpoint outside years 1 to 9999 is that of the hour ending 0001-01-01T00:00: the
    // last day of year 0, a leap year.
    const std::optional<Stamp> date = parse_stamp(iso_date(day_number));
    const double j = date ? calendar::doy(date->year, date->month, date->day) : 366;
    const formulas::Day day = formulas::day(j);
    hour_day_ = {day_number, j, formulas::sunset(phi_.tan, day.d.tan),
                 formulas::seasonal_correction(j), day};
  }
  return hour_day_;
}

// One hour's result from the sun at the hour's midpoint. It both reads and updates
// `night_relative_radiation_`, so it must be called once for each line, in order.
LineResult Station::hourly(const Stamp& stamp) {
  LineResult r;
  r.intermediates.fill(nan);
  auto& in = r.intermediates;
  const auto set = [&in](Intermediate i, double v) { in[static_cast<std::size_t>(i)] = v; };
  const std::int64_t day = midpoint_day(stamp);
  // The midpoint's clock time in hours: a line at 14:00 gives 13.5, and one at 00:00 gives 23.5 of
  // the day before.
  const double t = static_cast<double>(stamp.minute_number() - 30 - day * 1440) / 60;
  const HourDay& today = hour_day(day);
  // All three are present here: read_settings() requires the elevation for the Penman-Monteith
  // methods, and first_line() refuses hours for other methods or without the longitudes.
  const double elevation = *s_.elevation;
  const double longitude = *s_.longitude, timezone = *s_.timezone_longitude;
  const double temperature = value(Column::tmean);
  set(Intermediate::tmean, temperature);
  if (std::isnan(temperature)) return r;
  // The order is ea, dewpoint, then mean relative humidity with the hour's own temperature. Unlike
  // for days, there is no estimate when all are missing.
  double ea = value(Column::ea);
  if (std::isnan(ea) && !std::isnan(value(Column::tdew))) {
    ea = actual_vapour_pressure_from_dewpoint(value(Column::tdew));
  }
  if (std::isnan(ea) && !std::isnan(value(Column::rhmean))) {
    ea = actual_vapour_pressure_hourly(temperature, value(Column::rhmean));
  }
  const double rs = value(Column::rs);
  double u2 = value(Column::wind);
  if (!std::isnan(u2) && s_.wind_height != 2) u2 = wind_speed_at_2m(u2, s_.wind_height);
  // With --fill none a missing wind is not stopped here: it goes into the terms as NaN.
  if (std::isnan(u2) && s_.fill) {
    u2 = 2;
    r.estimated.wind = true;
  }
  // An hour that stops here leaves the night's cloudiness as it was.
  if (std::isnan(ea) || std::isnan(rs)) return r;
  // The terms of asce_hourly_terms() and fao56_hourly_terms(), with what the site and the day
  // give computed once.
  const hours::HourSun sun =
      hours::hour_sun(phi_, today.day, today.omega_s, today.seasonal, longitude, timezone, t);
  const HourlyTerms terms = hours::hourly(hour_method_, sun, pressure_, elevation, temperature, ea,
                                          rs, u2, night_relative_radiation_);
  // The cloudiness of night hours is that of the evening before: FAO-56 takes the hour 2 to 3
  // hours before sunset, ASCE-EWRI the last hour with the sun at 0.3 rad or more.
  if (terms.observed_cloudiness && !std::isnan(terms.relative_radiation)) {
    if (hour_method_.asce || hours::before_sunset(sun)) {
      // Changed after hourly() has used the old value, so it applies from the next hour on.
      night_relative_radiation_ = terms.relative_radiation;
    }
  }
  set(Intermediate::pressure, terms.pressure);
  set(Intermediate::gamma, terms.gamma);
  set(Intermediate::delta, terms.delta);
  set(Intermediate::es, terms.es);
  set(Intermediate::ea, terms.ea);
  set(Intermediate::ra, terms.ra);
  set(Intermediate::rs, rs);
  set(Intermediate::rso, terms.rso);
  set(Intermediate::rns, terms.rns);
  set(Intermediate::rnl, terms.rnl);
  set(Intermediate::rn, terms.rn);
  set(Intermediate::g, terms.g);
  set(Intermediate::u2, terms.u2);
  r.et0 = terms.et;
  return r;
}

void Station::write_line(const LineResult& r) {
  // The date is copied as the file wrote it, so output lines can be matched to input lines by
  // their text.
  out_.assign(file_.date());
  out_ += ',';
  put_number(out_, r.et0, s_.digits);
  for (const Intermediate c : s_.columns) {
    out_ += ',';
    put_number(out_, r.intermediates[static_cast<std::size_t>(c)], s_.digits);
  }
  if (s_.fill && estimates(s_.method)) {
    out_ += ',';
    // An empty result names no estimates, since none went into a value. Otherwise the names are
    // joined with a plus sign, as in "rs+wind".
    const bool known = std::isfinite(r.et0);
    std::string_view joiner;
    for (const auto& [flag, name] :
         {std::pair{r.estimated.rs, "rs"}, {r.estimated.ea, "ea"}, {r.estimated.wind, "wind"}}) {
      if (flag && known) {
        out_ += joiner;
        out_ += name;
        joiner = "+";
      }
    }
  }
  out_ += '\n';
  session_.output.write_text(out_);
}

void Station::write_totals(const PeriodTotals& t) {
  out_.assign(t.label);
  out_ += ',';
  put_number(out_, t.et0, s_.digits);
  if (file_.has(Column::precipitation)) {
    out_ += ',';
    put_number(out_, t.precipitation, s_.digits);
    out_ += ',';
    // When either total is NaN the difference is NaN too, and the field stays empty.
    put_number(out_, t.precipitation - t.et0, s_.digits);
  }
  out_ += ',' + std::to_string(t.days) + ',' + std::to_string(t.missing) + '\n';
  session_.output.write_text(out_);
}

// Sets up what depends on the site and the method, then takes each line through checking,
// computing and output. The setup comes first because sky_of() and hour_day() store results that
// depend on it.
void Station::run() {
  phi_ = formulas::angle(formulas::latitude_radians(*s_.latitude));
  if (s_.method == Method::asce_short || s_.method == Method::asce_tall) {
    hour_method_ =
        hours::asce_hour(s_.method == Method::asce_short ? Surface::short_crop : Surface::tall_crop,
                         s_.clear_sky.value_or(ClearSky::pressure_and_water));
    // The daily counterpart of `hour_method_`, with the same surface and clear-sky form; which of
    // the two is used depends on the data found in the file. Hargreaves, Priestley-Taylor and
    // Makkink keep FAO-56's terms for --columns.
    terms_method_ =
        daily::asce(s_.method == Method::asce_short ? Surface::short_crop : Surface::tall_crop,
                    s_.clear_sky.value_or(ClearSky::pressure_and_water));
  } else if (s_.method == Method::fao56) {
    // FAO-56's equation, its Rso by eq. 37 or, with --rso full, by ASCE-EWRI's Appendix D.
    terms_method_.clear_sky = s_.clear_sky.value_or(ClearSky::elevation);
  }
  if (s_.elevation) pressure_ = daily::pressure(*s_.elevation);
  night_relative_radiation_ = s_.night_relative_radiation;
  while (file_.next()) {
    const Stamp stamp = stamp_of_line();
    // Clears the previous line's values, because the loop below skips missing ones and would leave
    // old numbers standing.
    values_.fill(nan);
    // Column 0 is skipped, as it is not read as a number.
    for (std::size_t c = 1; c < column_count; ++c) {
      const double written = file_.value(Column(c));
      if (std::isnan(written)) continue;
      const double v = units_.convert(Column(c), written);
      // The range is tested after conversion, so one set of limits serves all units; the message
      // gets the written number as well.
      if (!units_.in_range(Column(c), v)) {
        file_.reject(Column(c), units_.out_of_range(Column(c), v, written));
      }
      values_[c] = v;
    }
    check_consistency();
    LineResult r = hourly_ ? hourly(stamp) : daily(stamp);
    // An infinite result becomes NaN, so that the counts, the totals and the output all treat it
    // as missing.
    if (!std::isfinite(r.et0)) r.et0 = nan;
    ++read_;
    if (std::isnan(r.et0)) {
      ++empty_;
    } else {
      // The flags add 0 or 1. Lines that ended without a value do not count as estimated.
      estimated_rs_ += r.estimated.rs;
      estimated_ea_ += r.estimated.ea;
      estimated_wind_ += r.estimated.wind;
    }
    if (totals_) {
      add_to_totals(stamp, r.et0, value(Column::precipitation));
    } else {
      write_line(r);
    }
  }
  if (!previous_) file_.reject("no line after the header");
  if (totals_) {
    // The last day's hours are still waiting in `hours_` and must reach the totals before finish()
    // closes the period.
    close_day();
    if (const std::optional<PeriodTotals> last = totals_->finish()) write_totals(*last);
  }
  const std::string unit = hourly_ ? "hour" : "day";
  std::string summary = session_.input.name() + ": " + std::to_string(read_) + " " + unit +
                        (read_ == 1 ? "" : "s") + " read, " + std::to_string(read_ - empty_) +
                        " with a value, " + std::to_string(empty_) + " empty";
  if (s_.fill && estimates(s_.method)) {
    summary += "; estimated: rs " + std::to_string(estimated_rs_) + ", ea " +
               std::to_string(estimated_ea_) + ", wind " + std::to_string(estimated_wind_);
  }
  session_.note(summary);
}

}  // namespace

// The options are read first, so a wrong one is reported before the file is opened. `settings` and
// `file` are declared before `station`, which refers to both.
void program(shell::Session& session) {
  const Settings settings = read_settings(session.options);
  StationFile file(session.input, settings.rules);
  {
    const char separator = file.separator();
    std::string note =
        session.input.name() + ": fields separated by " +
        (separator == '\t' ? std::string("tabs") : "\"" + std::string(1, separator) + "\"");
    if (settings.rules.decimal_comma) note += ", decimal commas";
    if (!file.unused().empty()) {
      // The first few, so that a header of thousands of columns stays a line one can read.
      constexpr std::size_t shown = 8;
      const std::size_t unused = file.unused().size();
      note += "; not read:";
      for (std::size_t k = 0; k < unused && k < shown; ++k) {
        note += (k ? ", " : " ") + io::quote(file.unused()[k]);
      }
      // A header with 11 unused columns lists 8 of them and ends in "and 3 more".
      if (unused > shown) note += " and " + std::to_string(unused - shown) + " more";
    }
    session.note(note);
  }
  Station station(settings, file, session);
  station.run();
}

}  // namespace hydrokit::refet
