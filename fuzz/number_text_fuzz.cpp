// Differential fuzzing of reading one real: parse_real, with its fast path for short decimal
// numbers, against the general exact conversion alone (the same verdict and the same bits), and
// a decimal real against strtod, over any token.
#include <bit>
#include <cstdint>
#include <string>

#include <hydrokit/io/number_text.h>

#include "fuzz/fuzz_support.h"

namespace {

using hydrokit::io::Parsed;

std::string shown(double v) {
  return std::to_string(std::bit_cast<std::uint64_t>(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view token(reinterpret_cast<const char*>(data), size < 400 ? size : 400);
  double fast = 0, exact = 0;
  const Parsed fast_status = hydrokit::io::parse_real(token, fast);
  const Parsed exact_status = hydrokit::io::parse_real_exactly(token, exact);
  if (fast_status != exact_status ||
      (fast_status == Parsed::ok &&
       std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(exact))) {
    hydrokit::fuzz::mismatch("\"" + std::string(token) + "\" read as " + shown(fast) +
                             ", the general path gives " + shown(exact));
  }
  if (hydrokit::fuzz::strtod_decimal(token)) {
    const double want = hydrokit::fuzz::strtod_of(token);
    if (fast_status != Parsed::ok ||
        std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(want)) {
      hydrokit::fuzz::mismatch("\"" + std::string(token) + "\" read as " + shown(fast) +
                               ", strtod gives " + shown(want));
    }
  }
  return 0;
}
