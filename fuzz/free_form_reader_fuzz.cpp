// Fuzzing of free-form reads and record skips: any text, any sequence of reads of integers and
// reals, over memory and over a descriptor that cuts the text anywhere.
#include <array>
#include <bit>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  const std::string_view script = bytes.text(bytes.byte() % 16);
  const std::string_view pieces = bytes.text(bytes.byte() % 4);
  const std::string_view text = bytes.rest();
  hydrokit::fuzz::Bytes steps(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());
  hydrokit::fuzz::compare_readers(text, pieces, steps, next_read);
  return 0;
}
