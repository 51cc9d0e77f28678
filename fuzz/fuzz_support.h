// What the fuzz targets share: taking values from the fuzzer's bytes, feeding a reader through a
// real descriptor in short reads, and failing loudly on a mismatch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hydrokit::fuzz {

/// The fuzzer's bytes, taken from the front one value at a time; past the end every value is 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint64_t u64();
  double real();  ///< any double, from eight bytes
  /// Up to `n` bytes as text.
  std::string_view text(std::size_t n);
  /// What is left, as text.
  std::string_view rest() { return text(size_ - pos_); }
  bool empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

/// A descriptor from which reads return `text` in pieces whose sizes cycle through `pieces`
/// (each 1 to 256, 0 meaning the rest), then end of input, so that a reader meets values and
/// records cut at every place. Returns -1 when the system cannot hold that many pieces.
int piecewise_descriptor(std::string_view text, std::span<const std::uint8_t> pieces);

/// Whether `token` is a decimal real that strtod reads whole: an optional sign, digits with at
/// most one point, and an optional exponent (E or D) of an optionally signed integer.
bool strtod_decimal(std::string_view token);

/// The value strtod gives a strtod_decimal() token, its D exponent read as E: correctly rounded,
/// overflow to an infinity and underflow to zero included.
double strtod_of(std::string_view token);

/// Reports a finding: writes `what` and aborts, which the fuzzer and the replay both take as a
/// crash.
[[noreturn]] void mismatch(const std::string& what);

}  // namespace hydrokit::fuzz
