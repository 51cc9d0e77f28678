// Differential fuzzing of the digits of Fw.d, Ew.d and Iw.m against snprintf's exact rounding,
// over any double (and, one time in four, a value with a handful of decimal digits), width and
// precision a format allows.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <hydrokit/io/number_text.h>
#include <hydrokit/io/record_writer.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_writer.h"

namespace {

using hydrokit::io::Descriptor;

// Mostly the widths and precisions of real reports, sometimes anything up to the format's bound.
int size_from(std::uint8_t small, std::uint8_t large, int least) {
  if (large < 224) return least + small % 40;
  return least + (small << 8 | large) % (1001 - least);
}

// A value of the size reports hold, with a handful of decimal digits, from the bits of `any`: the
// values that the writer lays out from integer digits.
double everyday(double any) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(any);
  const double v = static_cast<double>(bits % 20000001) /
                   static_cast<double>(hydrokit::io::powers_of_ten[(bits >> 40) % 10]);
  return bits >> 63 ? -v : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  while (!bytes.empty()) {
    const std::uint8_t op = bytes.byte();
    const std::uint8_t kind = op % 3;
    const std::uint8_t w0 = bytes.byte(), w1 = bytes.byte(), d0 = bytes.byte(), d1 = bytes.byte();
    double value = bytes.real();
    if (op / 3 % 4 == 0) value = everyday(value);
    const int width = size_from(w0, w1, 1);
    std::string format;
    Descriptor d{};
    if (kind == 2) {
      const int digits = size_from(d0, d1, 0) % (width + 1);
      d = {Descriptor::Kind::integer, width, digits};
      format = "(I" + std::to_string(width) + "." + std::to_string(digits) + ")";
    } else {
      const bool fixed = kind == 0;
      d = {fixed ? Descriptor::Kind::fixed : Descriptor::Kind::exponent, width,
           size_from(d0, d1, fixed ? 0 : 1)};
      format = std::string("(") + (fixed ? "F" : "E") + std::to_string(width) + "." +
               std::to_string(d.digits) + ")";
    }
    const hydrokit::io::Item item = kind == 2
                                        ? hydrokit::io::Item(static_cast<std::int32_t>(bytes.u64()))
                                        : hydrokit::io::Item(value);
    const std::string got = hydrokit::io::format_records(hydrokit::io::Format(format), item);
    const std::string want = hydrokit::fuzz::reference_field(d, item) + "\n";
    if (got != want) {
      char bits[32];
      std::snprintf(bits, sizeof bits, "%a", value);
      hydrokit::fuzz::mismatch(format + " of " + bits + ": wrote \"" + got + "\", expected \"" +
                               want + "\"");
    }
  }
  return 0;
}
