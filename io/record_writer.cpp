#include "io/record_writer.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>

#include "io/fp_flags.h"

namespace hydrokit::io {
namespace {

constexpr std::size_t buffer_size = 1 << 17;

// A double seen through its bits, so that classifying it raises no floating-point flag
// (an ordered comparison with a NaN raises "invalid", one with a subnormal "denormal").
struct Bits {
  explicit Bits(double v) : bits(std::bit_cast<std::uint64_t>(v)) {}
  bool negative() const { return bits >> 63; }
  bool nan() const { return (bits & ~sign) > inf_bits; }
  bool infinite() const { return (bits & ~sign) == inf_bits; }
  bool zero() const { return (bits & ~sign) == 0; }
  bool subnormal() const { return !zero() && (bits & inf_bits) == 0; }

  static constexpr std::uint64_t sign = std::uint64_t{1} << 63;
  static constexpr std::uint64_t inf_bits = std::uint64_t{0x7ff} << 52;
  std::uint64_t bits;
};

// Room for the fixed form of the largest double (309 digits) with the most decimals a format
// allows (1000), a sign and a point.
constexpr std::size_t digits_room = 1400;

// The written form of a NaN or an infinity, or empty when it does not fit `width`.
std::string_view special_form(Bits b, int width) {
  std::string_view form;
  if (b.nan()) {
    form = "NaN";
  } else if (b.negative()) {
    form = width >= 9 ? "-Infinity" : "-Inf";
  } else {
    form = width >= 8 ? "Infinity" : "Inf";
  }
  return form.size() <= static_cast<std::size_t>(width) ? form : std::string_view();
}

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t powers_of_ten[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000};

// The Fw.d digits of most values in integer arithmetic: a double is m / 2^s exactly, so
// v · 10^d = m · 10^d / 2^s, which fits 128 bits for d up to 17 and is rounded half to even
// like to_chars. Gives up (false) where the rounded value would not fit 64 bits.
bool fixed_digits_exactly(double v, int decimals, char* out, std::size_t& n) {
  if (decimals >= static_cast<int>(std::size(powers_of_ten))) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // subnormals
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  if (shift < 0) return false;  // integers from 2^53 up
  std::uint64_t q = 0;
  if (shift < 128) {  // beyond, m · 10^d < 2^110 is less than half of 2^shift: q is 0
    const uint128 scaled = uint128{m} * powers_of_ten[decimals];
    uint128 quotient = scaled >> shift;
    if (shift > 0) {
      const uint128 remainder = scaled & ((uint128{1} << shift) - 1);
      const uint128 half = uint128{1} << (shift - 1);
      if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
    }
    if ((quotient >> 64) != 0) return false;
    q = static_cast<std::uint64_t>(quotient);
  }
  char digits[24];
  const std::size_t count =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, q).ptr - digits);
  const std::size_t d = static_cast<std::size_t>(decimals);
  char* p = out;
  if (bits >> 63) *p++ = '-';
  if (count <= d) {
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', d - count);
    p += d - count;
    std::memcpy(p, digits, count);
    p += count;
  } else {
    std::memcpy(p, digits, count - d);
    p += count - d;
    *p++ = '.';
    std::memcpy(p, digits + (count - d), d);
    p += d;
  }
  n = static_cast<std::size_t>(p - out);
  return true;
}

// Fw.d: the digits are the exact decimal rounding of the double. The minus sign stays on a
// negative zero and on a negative value that rounds to zero, as to_chars writes them.
std::size_t fixed_form(double v, int decimals, char* out) {
  std::size_t n = 0;
  if (fixed_digits_exactly(v, decimals, out, n)) return n;
  const auto result = std::to_chars(out, out + digits_room, v, std::chars_format::fixed, decimals);
  n = static_cast<std::size_t>(result.ptr - out);
  if (decimals == 0) out[n++] = '.';
  return n;
}

// Ew.d as 0.ddddE+nn, or 0.dddd+nnn when the exponent needs three digits.
std::size_t exponent_form(double v, int digits, char* out) {
  char* p = out;
  const bool negative = Bits(v).negative();
  if (negative) *p++ = '-';
  *p++ = '0';
  *p++ = '.';
  int exponent = 0;
  if (Bits(v).zero()) {
    std::memset(p, '0', static_cast<std::size_t>(digits));
    p += digits;
  } else {
    // d significant digits are the scientific form with d - 1 decimals: d.ddd e±x, whose point
    // moves one place left, so the exponent grows by one.
    char sci[digits_room];
    const auto result =
        std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, digits - 1);
    const char* s = sci + (negative ? 1 : 0);
    *p++ = *s++;
    if (digits > 1) {
      ++s;  // the point
      std::memcpy(p, s, static_cast<std::size_t>(digits - 1));
      p += digits - 1;
      s += digits - 1;
    }
    ++s;  // the 'e'
    std::from_chars(s + (*s == '+' ? 1 : 0), result.ptr, exponent);
    exponent += 1;
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude <= 99) *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  if (magnitude > 99) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(p - out);
}

// Iw.m: at least m digits, zero-filled; a minus sign before them.
std::size_t integer_form(std::int32_t v, int min_digits, char* out) {
  char digits[16];
  const std::int64_t magnitude = v < 0 ? -std::int64_t{v} : std::int64_t{v};
  const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
  const std::size_t count = static_cast<std::size_t>(result.ptr - digits);
  char* p = out;
  if (v < 0) *p++ = '-';
  for (std::size_t k = count; k < static_cast<std::size_t>(min_digits); ++k) *p++ = '0';
  std::memcpy(p, digits, count);
  return static_cast<std::size_t>(p + count - out);
}

// Drops the 0 before the point when that alone makes the form fit.
std::size_t drop_leading_zero(char* form, std::size_t n, std::size_t width) {
  if (n <= width) return n;
  const std::size_t at = form[0] == '-' ? 1 : 0;
  if (n - 1 == width && n > at + 1 && form[at] == '0' && form[at + 1] == '.') {
    std::memmove(form + at, form + at + 1, n - at - 1);
    return n - 1;
  }
  return n;
}

const char* descriptor_name(Descriptor::Kind kind) {
  switch (kind) {
    case Descriptor::Kind::text:
      return "A";
    case Descriptor::Kind::integer:
      return "I";
    case Descriptor::Kind::fixed:
      return "F";
    case Descriptor::Kind::exponent:
      return "E";
    case Descriptor::Kind::skip:
      break;
  }
  return "X";
}

const char* type_name(Item::Type type) {
  switch (type) {
    case Item::Type::integer:
      return "an integer";
    case Item::Type::real:
      return "a real";
    case Item::Type::text:
      break;
  }
  return "a text";
}

}  // namespace

RecordWriter::RecordWriter(std::string name, int fd)
    : name_(std::move(name)), fd_(fd), buffer_(new char[buffer_size]) {}

RecordWriter::RecordWriter(std::string& text)
    : name_("output"), text_(&text), buffer_(new char[buffer_size]) {}

RecordWriter::~RecordWriter() = default;

char* RecordWriter::reserve(std::size_t n) {
  if (used_ + n > buffer_size) flush();
  return buffer_.get() + used_;
}

void RecordWriter::put_blanks(std::size_t n) {
  while (n > 0) {
    const std::size_t chunk = n < buffer_size ? n : buffer_size;
    std::memset(reserve(chunk), ' ', chunk);
    used_ += chunk;
    n -= chunk;
  }
}

void RecordWriter::put_text(std::string_view text) {
  while (!text.empty()) {
    const std::size_t chunk = text.size() < buffer_size ? text.size() : buffer_size;
    std::memcpy(reserve(chunk), text.data(), chunk);
    used_ += chunk;
    text.remove_prefix(chunk);
  }
}

void RecordWriter::put_field(const Descriptor& d, const Item& item) {
  const bool suits = d.kind == Descriptor::Kind::text      ? item.type == Item::Type::text
                     : d.kind == Descriptor::Kind::integer ? item.type == Item::Type::integer
                                                           : item.type == Item::Type::real;
  if (!suits) {
    throw std::logic_error(std::string("format descriptor ") + descriptor_name(d.kind) + " given " +
                           type_name(item.type));
  }
  if (d.kind == Descriptor::Kind::text) {
    put_text(item.text);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(d.width);
  char form[digits_room + 16];
  std::size_t n = 0;
  if (d.kind == Descriptor::Kind::integer) {
    n = integer_form(item.integer, d.digits, form);
  } else if (const Bits b(item.real); b.nan() || b.infinite()) {
    const std::string_view special = special_form(b, d.width);
    std::memcpy(form, special.data(), special.size());
    n = special.empty() ? width + 1 : special.size();
  } else {
    // to_chars raises the denormal flag on a subnormal; the run's flags are the computation's.
    const unsigned flags = b.subnormal() ? raised_fp_flags() : 0;
    n = d.kind == Descriptor::Kind::fixed ? fixed_form(item.real, d.digits, form)
                                          : exponent_form(item.real, d.digits, form);
    n = drop_leading_zero(form, n, width);
    if (b.subnormal()) restore_fp_flags(flags);
  }
  char* field = reserve(width);
  if (n > width) {
    std::memset(field, '*', width);
  } else {
    std::memset(field, ' ', width - n);
    std::memcpy(field + (width - n), form, n);
  }
  used_ += width;
}

void RecordWriter::write(const Format& format, std::span<const Item> items) {
  const auto descriptors = format.descriptors();
  std::size_t next = 0;    // the next descriptor
  std::size_t item = 0;    // the next item
  std::size_t blanks = 0;  // nX blanks not yet written: they wait for a field to follow
  for (;;) {
    if (next == descriptors.size()) {
      if (item == items.size()) break;
      if (!format.reverts_to_data()) {
        throw std::logic_error("format has no data descriptor for the items left");
      }
      *reserve(1) = '\n';
      ++used_;
      next = format.reversion();
      blanks = 0;
    }
    const Descriptor& d = descriptors[next++];
    if (!d.is_data()) {
      blanks += static_cast<std::size_t>(d.width);
      continue;
    }
    if (item == items.size()) break;
    put_blanks(blanks);
    blanks = 0;
    put_field(d, items[item++]);
  }
  *reserve(1) = '\n';
  ++used_;
}

void RecordWriter::flush() {
  if (!failure_.empty()) {
    used_ = 0;
    throw OutputError(failure_, broken_pipe_);
  }
  if (text_ != nullptr) {
    text_->append(buffer_.get(), used_);
    used_ = 0;
    return;
  }
  const char* p = buffer_.get();
  std::size_t left = used_;
  used_ = 0;
  while (left > 0) {
    const ssize_t written = ::write(fd_, p, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      broken_pipe_ = errno == EPIPE;
      failure_ = name_ + ": cannot write: " + std::strerror(errno);
      throw OutputError(failure_, broken_pipe_);
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
}

std::string format_records(const Format& format, std::span<const Item> items) {
  std::string text;
  RecordWriter writer(text);
  writer.write(format, items);
  writer.flush();
  return text;
}

}  // namespace hydrokit::io
