// Fuzzing of free-form reads and record skips: any text, any sequence of reads of integers and
// reals, over memory and over a descriptor that cuts the text anywhere.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/reader_fuzz.h"

namespace {

using hydrokit::io::RecordReader;

std::string shown(std::int32_t v) {
  return std::to_string(v);
}
std::string shown(double v) {
  return std::to_string(std::bit_cast<std::uint64_t>(v));  // NaNs compare by their bits
}

// One read of the given items, described with the line of each.
template <class... T>
std::string read_items(RecordReader& in) {
  std::tuple<T...> items{};
  std::apply([&](auto&... v) { in.read(v...); }, items);
  std::string out;
  std::size_t k = 0;
  std::apply(
      [&](auto&... v) { ((out += shown(v) + "@" + std::to_string(in.item_line(k++)) + " "), ...); },
      items);
  return out + ";";
}

hydrokit::fuzz::ScriptedRead next_read(hydrokit::fuzz::Bytes& script) {
  const std::uint8_t op = script.byte();
  switch (op % 8) {
    case 0:
      return read_items<std::int32_t>;
    case 1:
      return read_items<double>;
    case 2:
      return read_items<std::int32_t, double>;
    case 3:
      return read_items<double, std::int32_t, std::int32_t>;
    case 4:
      return read_items<>;
    case 5:
      return read_items<std::int32_t, std::int32_t, std::int32_t, double, double>;
    default: {
      const std::size_t count = op / 8 % 12;
      return [count](RecordReader& in) {
        std::array<double, 12> values{};
        in.read(std::span<double>(values.data(), count));
        std::string out;
        for (std::size_t k = 0; k < count; ++k) {
          out += shown(values[k]) + "@" + std::to_string(in.item_line(k)) + " ";
        }
        return out + ";";
      };
    }
  }
}

// Whether `token` is a decimal real as strtod reads it too: sign, digits with a point, exponent.
bool decimal(std::string_view token) {
  std::size_t i = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
  std::size_t digits = 0;
  const auto run = [&] {
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  };
  run();
  if (i < token.size() && token[i] == '.') ++i, run();
  if (digits == 0) return false;
  if (i == token.size()) return true;
  if (token[i] != 'e' && token[i] != 'E' && token[i] != 'd' && token[i] != 'D') return false;
  if (++i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  digits = 0;
  run();
  return digits > 0 && i == token.size();
}

// The first value of the text, when it is a decimal real: read as strtod rounds it, overflow
// to an infinity and underflow to zero included.
void check_value(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t,\r\n\v\f");
  if (begin == std::string_view::npos) return;
  const std::size_t end = text.find_first_of(" \t,\r\n\v\f", begin);
  const std::string_view token = text.substr(begin, end - begin);
  if (!decimal(token) || token.size() > 2000) return;
  std::string c_form(token);
  for (char& c : c_form) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  const double want = std::strtod(c_form.c_str(), nullptr);
  RecordReader in("standard input", token);
  double got = 0;
  in.read(got);
  if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
    hydrokit::fuzz::mismatch("\"" + c_form + "\" read as " + shown(got) + ", strtod gives " +
                             shown(want));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  const std::string_view script = bytes.text(bytes.byte() % 16);
  const std::string_view pieces = bytes.text(bytes.byte() % 4);
  const std::string_view text = bytes.rest();
  hydrokit::fuzz::Bytes steps(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
  check_value(text);
  hydrokit::fuzz::compare_readers(text, pieces, steps, next_read);
  return 0;
}
