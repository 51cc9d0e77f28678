// Fuzzing of formatted reads (X and I descriptors) mixed with record skips: the reader over
// memory, the reader over a descriptor that cuts the text anywhere, and a model of the records
// built here must agree on every value and on where a read fails.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <hydrokit/io/format.h>

#include "fuzz/reader_fuzz.h"

namespace {

using hydrokit::io::Descriptor;
using hydrokit::io::Format;
using hydrokit::io::RecordReader;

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

// What a formatted read of `record` gives: the values, or "fails".
std::string model_read(const Format& format, std::size_t items, std::string_view record) {
  if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
  std::string out;
  std::size_t column = 0, taken = 0;
  for (const Descriptor& d : format.descriptors()) {
    std::string field;
    for (int k = 0; k < d.width; ++k, ++column) {
      field += column < record.size() ? record[column] : ' ';
    }
    if (d.kind == Descriptor::Kind::skip) continue;
    if (taken == items) break;
    std::string digits;
    for (const char c : field) {
      if (c != ' ' && c != '\t') digits += c;
    }
    long long value = 0;
    std::size_t i = digits.empty() || (digits[0] != '-' && digits[0] != '+') ? 0 : 1;
    if (!digits.empty() && i == digits.size()) return "fails";
    for (; i < digits.size(); ++i) {
      if (digits[i] < '0' || digits[i] > '9') return "fails";
      value = value * 10 + (digits[i] - '0');
      if (value > (1ll << 31)) return "fails";
    }
    if (!digits.empty() && digits[0] == '-') value = -value;
    if (value > 2147483647ll) return "fails";
    out += std::to_string(value) + " ";
    ++taken;
  }
  return out;
}

struct Script {
  std::array<std::string, 2> text;
  std::array<std::optional<Format>, 2> format;
  std::array<std::size_t, 2> items{};
};

// A format of up to four X and I descriptors from `bytes`, and how many items its reads take.
void make_format(hydrokit::fuzz::Bytes& bytes, std::string& text, std::optional<Format>& format,
                 std::size_t& items) {
  const std::size_t count = bytes.byte() % 4 + 1;
  std::size_t integers = 0;
  text = "(";
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t b = bytes.byte();
    const int width = b / 2 % 12 + 1;
    if (k > 0) text += ",";
    if (b % 2 == 0) {
      text += std::to_string(width) + "X";
    } else {
      text += "I" + std::to_string(width);
      ++integers;
    }
  }
  text += ")";
  format.emplace(text);
  items = integers == 0 ? 0 : integers - bytes.byte() % 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  Script s;
  for (int k = 0; k < 2; ++k) make_format(bytes, s.text[k], s.format[k], s.items[k]);
  const std::string_view steps = bytes.text(bytes.byte() % 16);
  const std::string_view pieces = bytes.text(bytes.byte() % 4);
  const std::string_view text = bytes.rest();

  // The model: each step uses exactly one record.
  const std::vector<std::string_view> records = records_of(text);
  std::size_t record = 0;
  const auto next_read = [&](hydrokit::fuzz::Bytes& script) -> hydrokit::fuzz::ScriptedRead {
    const std::uint8_t op = script.byte() % 3;
    std::string expected = "fails";
    if (record < records.size()) {
      expected = op == 2 ? "" : model_read(*s.format[op], s.items[op], records[record]);
    }
    ++record;
    return [&s, op, expected](RecordReader& in) {
      std::string got;
      if (op == 2) {
        try {
          in.read();
        } catch (const hydrokit::io::InputError&) {
          if (expected != "fails") hydrokit::fuzz::mismatch("a skip failed before the end");
          throw;
        }
      } else {
        std::array<std::int32_t, 4> values{};
        std::array<std::int32_t*, 4> targets{&values[0], &values[1], &values[2], &values[3]};
        try {
          in.read(*s.format[op], std::span<std::int32_t* const>(targets.data(), s.items[op]));
        } catch (const hydrokit::io::InputError& e) {
          if (expected != "fails") {
            hydrokit::fuzz::mismatch(s.text[op] + " failed (" + e.what() + "), expected " +
                                     expected);
          }
          throw;
        }
        for (std::size_t k = 0; k < s.items[op]; ++k) got += std::to_string(values[k]) + " ";
      }
      if (got != expected) {
        hydrokit::fuzz::mismatch((op == 2 ? std::string("skip") : s.text[op]) + " read \"" + got +
                                 "\", expected \"" + expected + "\"");
      }
      return got;
    };
  };
  hydrokit::fuzz::Bytes script(reinterpret_cast<const std::uint8_t*>(steps.data()), steps.size());
  hydrokit::fuzz::compare_readers(text, pieces, script, next_read);
  return 0;
}
