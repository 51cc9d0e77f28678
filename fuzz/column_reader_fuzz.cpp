// SPDX-License-Identifier: MIT
// Fuzzing of reads by columns (linfit's report lines as movavg reads them, and a layout of blanks
// and an exponent field) mixed with record skips: the reader over memory, the reader over a
// descriptor that cuts the text anywhere, and a model of the records built here must agree on
// every value and on where a read fails.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <hydrokit/io/number_text.h>

#include "fuzz/reader_fuzz.h"
#include "linfit/report_layout.h"

namespace {

using hydrokit::io::Parsed;
using hydrokit::io::RecordReader;

constexpr hydrokit::io::Layout blanks_and_real{hydrokit::io::Blanks{3},
                                               hydrokit::io::ExponentField{9, 2}};

// The records of `text`: its lines, without their newline; a last line without one counts.
std::vector<std::string_view> records_of(std::string_view text) {
  std::vector<std::string_view> records;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    records.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return records;
}

// The text of columns [first, first + width) of `record` (padded with blanks), blanks dropped.
std::string field_of(std::string_view record, std::size_t first, std::size_t width) {
  std::string digits;
  for (std::size_t c = first; c < first + width && c < record.size(); ++c) {
    if (record[c] != ' ' && record[c] != '\t') digits += record[c];
  }
  return digits;
}

std::string shown(std::int32_t v) {
  return std::to_string(v) + " ";
}
std::string shown(double v) {
  return std::to_string(std::bit_cast<std::uint64_t>(v)) + " ";
}

// What a read of fields (first column, width, is it an integer) gives on `record`: the values,
// or "fails".
struct Column {
  std::size_t first, width;
  bool integer;
};
std::string model_read(std::string_view record, const std::vector<Column>& columns) {
  if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
  std::string out;
  for (const Column& c : columns) {
    const std::string digits = field_of(record, c.first, c.width);
    if (c.integer) {
      std::int32_t v = 0;
      if (!digits.empty() && hydrokit::io::parse_integer(digits, v) != Parsed::ok) return "fails";
      out += shown(v);
    } else {
      double v = 0;
      if (hydrokit::io::parse_real_exactly(digits, v) != Parsed::ok) return "fails";
      out += shown(v);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  const std::string_view steps = bytes.text(bytes.byte() % 16);
  const std::string_view pieces = bytes.text(bytes.byte() % 4);
  const std::string_view text = bytes.rest();

  // The model: each step uses exactly one record.
  const std::vector<std::string_view> records = records_of(text);
  std::size_t record = 0;
  const auto next_read = [&](hydrokit::fuzz::Bytes& script) -> hydrokit::fuzz::ScriptedRead {
    const std::uint8_t op = script.byte() % 4;
    static const std::vector<Column> columns[] = {
        {{8, 7, true}},
        {{0, 6, true}, {6, 11, false}, {17, 11, false}, {28, 11, false}},
        {{3, 9, false}},
        {},
    };
    std::string expected = "fails";
    if (record < records.size()) expected = model_read(records[record], columns[op]);
    ++record;
    return [op, expected](RecordReader& in) {
      std::string got;
      try {
        if (op == 0) {
          std::int32_t n = 0;
          in.read(hydrokit::linfit::report::n_line, n);
          got = shown(n);
        } else if (op == 1) {
          std::int32_t abscissa = 0;
          double observed = 0, fitted = 0, residual = 0;
          in.read(hydrokit::linfit::report::listing_line, abscissa, observed, fitted, residual);
          got = shown(abscissa) + shown(observed) + shown(fitted) + shown(residual);
        } else if (op == 2) {
          double v = 0;
          in.read(blanks_and_real, v);
          got = shown(v);
        } else {
          in.read();
        }
      } catch (const hydrokit::io::InputError& e) {
        if (expected != "fails") {
          hydrokit::fuzz::mismatch("read " + std::to_string(op) + " failed (" + e.what() +
                                   "), expected " + expected);
        }
        throw;
      }
      if (got != expected) {
        hydrokit::fuzz::mismatch("read " + std::to_string(op) + " gave \"" + got +
                                 "\", expected \"" + expected + "\"");
      }
      return got;
    };
  };
  hydrokit::fuzz::Bytes script(reinterpret_cast<const std::uint8_t*>(steps.data()), steps.size());
  hydrokit::fuzz::compare_readers(text, pieces, script, next_read);
  return 0;
}
