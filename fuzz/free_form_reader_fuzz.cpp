// Fuzzing of free-form reads and record skips: any text, any sequence of reads of integers and
// reals, over memory and over a descriptor that cuts the text anywhere.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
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

// The first values of the text, each that is a decimal real: read as strtod rounds it, overflow
// to an infinity and underflow to zero included. Most take the reader's fast path for short
// decimals, the others its general path.
void check_values(std::string_view text) {
  constexpr std::string_view separators = " \t,\r\n\v\f";
  std::size_t end = 0;
  for (int count = 0; count < 16; ++count) {
    const std::size_t begin = text.find_first_not_of(separators, end);
    if (begin == std::string_view::npos) return;
    end = std::min(text.find_first_of(separators, begin), text.size());
    const std::string_view token = text.substr(begin, end - begin);
    if (!hydrokit::fuzz::strtod_decimal(token) || token.size() > 2000) continue;
    const double want = hydrokit::fuzz::strtod_of(token);
    RecordReader in("standard input", token);
    double got = 0;
    in.read(got);
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
      hydrokit::fuzz::mismatch("\"" + std::string(token) + "\" read as " + shown(got) +
                               ", strtod gives " + shown(want));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  const std::string_view script = bytes.text(bytes.byte() % 16);
  const std::string_view pieces = bytes.text(bytes.byte() % 4);
  const std::string_view text = bytes.rest();
  hydrokit::fuzz::Bytes steps(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
  check_values(text);
  hydrokit::fuzz::compare_readers(text, pieces, steps, next_read);
  return 0;
}
