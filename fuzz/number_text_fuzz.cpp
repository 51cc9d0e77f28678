// SPDX-License-Identifier: MIT
// Differential fuzzing of reading one real: parse_real, with its fast path for short decimal
// numbers, against the general exact conversion alone (the same verdict and the same bits), and
// a decimal real against strtod, over any token; and the scans eight bytes at a time against one
// at a time (the same stop, the same value), with the text ending at every byte.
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
  for (std::size_t cut = 0; cut <= token.size(); ++cut) {
    const char* const first = token.data();
    const char* const last = first + cut;
    double wide = 0, narrow = 0;
    const char* const wide_stop =
        hydrokit::io::scan_detail::scan_short_decimal<true>(first, last, wide);
    const char* const narrow_stop =
        hydrokit::io::scan_detail::scan_short_decimal<false>(first, last, narrow);
    if (wide_stop != narrow_stop ||
        (wide_stop != nullptr &&
         std::bit_cast<std::uint64_t>(wide) != std::bit_cast<std::uint64_t>(narrow))) {
      hydrokit::fuzz::mismatch("\"" + std::string(first, cut) + "\" scanned as " + shown(wide) +
                               ", one byte at a time " + shown(narrow));
    }
    std::int32_t wide_integer = 0, narrow_integer = 0;
    const char* const wide_end =
        hydrokit::io::scan_detail::scan_integer<true>(first, last, wide_integer);
    const char* const narrow_end =
        hydrokit::io::scan_detail::scan_integer<false>(first, last, narrow_integer);
    if (wide_end != narrow_end || (wide_end != nullptr && wide_integer != narrow_integer)) {
      hydrokit::fuzz::mismatch("\"" + std::string(first, cut) + "\" scanned as " +
                               std::to_string(wide_integer) + ", one byte at a time " +
                               std::to_string(narrow_integer));
    }
  }
  return 0;
}
