// SPDX-License-Identifier: MIT
// What the floors share: the whole of standard input in memory, its numbers taken one at a time,
// and right-justified fields appended to an output buffer. Each floor is the least a program
// must do for its job on well-formed input, to time the product against.
#pragma once

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace floor_bench {

__extension__ typedef unsigned __int128 uint128;

// A file's bytes read straight into the string (its size known), anything else block by block.
inline std::string read_all(int fd) {
  std::string text;
  struct stat file {};
  std::size_t size = 0;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0) {
    text.resize(static_cast<std::size_t>(file.st_size));
    for (ssize_t got;
         size < text.size() && (got = ::read(fd, text.data() + size, text.size() - size)) > 0;) {
      size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    if (size < static_cast<std::size_t>(file.st_size)) return text;
  }
  char block[1 << 16];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

// Standard input in memory: a regular file read from its start is mapped, not copied; anything
// else is read.
class Input {
 public:
  explicit Input(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0 &&
        ::lseek(fd, 0, SEEK_CUR) == 0) {
      void* const map = ::mmap(nullptr, static_cast<std::size_t>(file.st_size), PROT_READ,
                               MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (map != MAP_FAILED) {
        map_ = static_cast<const char*>(map);
        size_ = static_cast<std::size_t>(file.st_size);
        return;
      }
    }
    copy_ = read_all(fd);
  }
  ~Input() {
    if (map_ != nullptr) ::munmap(const_cast<char*>(map_), size_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  std::string_view text() const { return map_ != nullptr ? std::string_view(map_, size_) : copy_; }

 private:
  const char* map_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;
};

inline void write_all(std::string_view text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The output written in pieces of a stream's buffer (as large as the programs'): the whole report
// at once would cost a page fault for every 4 KiB of it.
inline constexpr std::size_t piece = 1 << 17;

// Numbers separated by blanks, commas and newlines; rest_of_line() passes over what is left of
// the current line.
class Numbers {
 public:
  explicit Numbers(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::string_view token() {
    skip_separators();
    const char* begin = p_;
    while (!at_separator()) ++p_;
    return {begin, static_cast<std::size_t>(p_ - begin)};
  }
  // An integer of at most 9 digits in one scan, from_chars for anything else.
  std::int32_t integer() {
    skip_separators();
    const char* const begin = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    p_ += negative;
    const char* const digits = p_;
    std::int32_t v = 0;
    while (p_ != end_ && static_cast<unsigned>(*p_ - '0') < 10 && p_ - digits < 9) {
      v = v * 10 + (*p_++ - '0');
    }
    if (p_ == digits || !at_separator()) {
      p_ = begin;
      const std::string_view t = token();
      std::from_chars(t.data(), t.data() + t.size(), v);
      return v;
    }
    return negative ? -v : v;
  }
  // A decimal in one scan by the exact fast path: at most 19 digits making an integer of at most
  // 2^53, and at most 22 decimals, is that integer divided by a power of ten (both exact, so the
  // quotient is the correctly rounded value); from_chars for anything else.
  double decimal() {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    skip_separators();
    const char* const begin = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    p_ += negative;
    const char* const whole = p_;
    std::uint64_t w = 0;
    while (p_ != end_ && static_cast<unsigned>(*p_ - '0') < 10) w = w * 10 + (*p_++ - '0');
    std::ptrdiff_t count = p_ - whole, scale = 0;
    if (p_ != end_ && *p_ == '.') {
      const char* const fraction = ++p_;
      while (p_ != end_ && static_cast<unsigned>(*p_ - '0') < 10) w = w * 10 + (*p_++ - '0');
      scale = p_ - fraction;
      count += scale;
    }
    if (count == 0 || count > 19 || w > (std::uint64_t{1} << 53) || scale > 22 || !at_separator()) {
      p_ = begin;
      const std::string_view t = token();
      double v = 0;
      std::from_chars(t.data(), t.data() + t.size(), v);
      return v;
    }
    const double v = static_cast<double>(w) / powers[scale];
    return negative ? -v : v;
  }
  double real() {
    const std::string_view t = token();
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  }
  void rest_of_line() {
    while (p_ != end_ && *p_ != '\n') ++p_;
    if (p_ != end_) ++p_;
  }

 private:
  static bool separator(char c) { return c == ' ' || c == ',' || c == '\n' || c == '\r'; }
  bool at_separator() const { return p_ == end_ || separator(*p_); }
  void skip_separators() {
    while (p_ != end_ && separator(*p_)) ++p_;
  }

  const char* p_;
  const char* end_;
};

// `form` right-justified in `width` columns, asterisks when it does not fit.
inline void put_field(std::string& out, std::string_view form, std::size_t width) {
  if (form.size() > width) {
    out.append(width, '*');
  } else {
    out.append(width - form.size(), ' ');
    out.append(form);
  }
}

inline void put_integer(std::string& out, std::int32_t v, std::size_t width) {
  char form[16];
  put_field(out, {form, static_cast<std::size_t>(std::to_chars(form, form + 16, v).ptr - form)},
            width);
}

// Fw.d from to_chars, the 0 before the point dropped when only that makes it fit.
inline void put_fixed(std::string& out, double v, int decimals, std::size_t width) {
  char form[400];
  std::size_t n = static_cast<std::size_t>(
      std::to_chars(form, form + sizeof form, v, std::chars_format::fixed, decimals).ptr - form);
  std::string_view text(form, n);
  const std::size_t at = form[0] == '-' ? 1 : 0;
  if (n == width + 1 && form[at] == '0') {
    std::memmove(form + at, form + at + 1, n - at - 1);
    text = {form, n - 1};
  }
  put_field(out, text, width);
}

// The report built in one buffer, a record at a time: room() gives the place of the next record
// (at most `record_room` bytes, blank() included), done() ends it there, and the buffer goes out
// when a stream's buffer of it is full.
class Output {
 public:
  static constexpr std::size_t record_room = 256;
  Output() : buffer_(new char[piece + record_room]) {}
  ~Output() { write_all(std::string_view(buffer_.get(), used_)); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  char* room() { return buffer_.get() + used_; }
  void done(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
    if (used_ >= piece) {
      write_all(std::string_view(buffer_.get(), used_));
      used_ = 0;
    }
  }
  void append(std::string_view text) {
    if (text.size() > record_room) {
      write_all(std::string_view(buffer_.get(), used_));
      write_all(text);
      used_ = 0;
      return;
    }
    done(static_cast<char*>(std::memcpy(room(), text.data(), text.size())) + text.size());
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// A record's columns made blank by fixed-width stores before its fields are written in them.
inline void blank(char* record, std::size_t columns) {
  static constexpr char blanks[65] =
      "                                                                ";
  for (std::size_t k = 0; k < columns; k += 64) std::memcpy(record + k, blanks, 64);
}

namespace detail {
inline constexpr std::uint64_t powers_of_ten[] = {1ull,
                                                  10ull,
                                                  100ull,
                                                  1000ull,
                                                  10000ull,
                                                  100000ull,
                                                  1000000ull,
                                                  10000000ull,
                                                  100000000ull,
                                                  1000000000ull,
                                                  10000000000ull,
                                                  100000000000ull,
                                                  1000000000000ull,
                                                  10000000000000ull,
                                                  100000000000000ull,
                                                  1000000000000000ull,
                                                  10000000000000000ull,
                                                  100000000000000000ull,
                                                  1000000000000000000ull,
                                                  10000000000000000000ull};
inline constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of v (at least one) ending at `end`, by pairs, in 32 bits once they fit; returns
// where they begin.
[[gnu::always_inline]] inline char* digits(std::uint64_t v, char* end) {
  for (; v >> 32; v /= 100) end -= 2, std::memcpy(end, pairs + 2 * (v % 100), 2);
  auto w = static_cast<std::uint32_t>(v);
  for (; w >= 100; w /= 100) end -= 2, std::memcpy(end, pairs + 2 * (w % 100), 2);
  if (w >= 10) return end -= 2, std::memcpy(end, pairs + 2 * w, 2), end;
  *--end = static_cast<char>('0' + w);
  return end;
}

// Exactly `count` digits of v < 10^count ending at `end`.
template <int count>
[[gnu::always_inline]] inline void fixed_digits(std::uint32_t v, char* end) {
  for (int k = 0; k + 2 <= count; k += 2, v /= 100)
    end -= 2, std::memcpy(end, pairs + 2 * (v % 100), 2);
  if constexpr (count % 2 == 1) *--end = static_cast<char>('0' + v);
}
}  // namespace detail

// An integer right-justified in the Width blank columns at `field`, asterisks when it does not fit.
template <int Width>
[[gnu::always_inline]] inline void integer_field(char* field, std::int32_t v) {
  const bool negative = v < 0;
  const std::uint32_t m =
      negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  if (m >= detail::powers_of_ten[Width - negative]) return std::memset(field, '*', Width), void();
  char* const p = detail::digits(m, field + Width);
  if (negative) p[-1] = '-';
}

// A fixed field of Decimals (1 to 9) decimals in the Width blank columns at `field`, from exact
// integers as put_fixed_exact(); through put_fixed() for NaN, infinities and |v| >= 2^52.
template <int Width, int Decimals>
[[gnu::always_inline]] inline void fixed_field(char* field, double v) {
  static_assert(Decimals >= 1 && Decimals <= 9 && Width >= Decimals + 2 && Width <= 19);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (biased >= 1075) [[unlikely]] {
    std::string text;
    put_fixed(text, v, Decimals, Width);
    std::memcpy(field, text.data(), Width);
    return;
  }
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (biased ? 1ull << 52 : 0);
  const int shift = biased ? 1075 - biased : 1074;
  uint128 q = 0;
  if (shift < 128) {
    const uint128 scaled = static_cast<uint128>(m) * detail::powers_of_ten[Decimals];
    q = scaled >> shift;
    const uint128 rest = scaled & ((static_cast<uint128>(1) << shift) - 1);
    const uint128 half = static_cast<uint128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  const bool negative = bits >> 63;
  constexpr std::uint64_t unit = detail::powers_of_ten[Decimals];
  // Digits, point and sign fit; or only the 0 before the point is too many, and goes.
  const bool drop_zero = q < unit && Decimals + 1 + negative == Width;
  if (q >= detail::powers_of_ten[Width - 1 - negative] && !drop_zero) {
    return std::memset(field, '*', Width), void();
  }
  const auto fixed = static_cast<std::uint64_t>(q);
  char* const point = field + Width - Decimals - 1;
  detail::fixed_digits<Decimals>(static_cast<std::uint32_t>(fixed % unit), field + Width);
  *point = '.';
  char* const p = drop_zero ? point : detail::digits(fixed / unit, point);
  if (negative) p[-1] = '-';
}

// Ew.d of a finite or NaN value: 0.ddddE+nn from to_chars' d.ddde+nn.
inline void put_exponent(std::string& out, double v, int digits, std::size_t width) {
  if (v != v) return put_field(out, "NaN", width);
  char sci[64], form[64];
  const char* end =
      std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, digits - 1).ptr;
  const char* s = sci;
  char* p = form;
  if (*s == '-') *p++ = *s++;
  *p++ = '0';
  *p++ = '.';
  *p++ = *s++;
  if (*s == '.') ++s;
  while (*s != 'e') *p++ = *s++;
  int exponent = 0;
  ++s;
  std::from_chars(s + (*s == '+'), end, exponent);
  if (v != 0) ++exponent;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude <= 99) *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  if (magnitude > 99) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  put_field(out, {form, static_cast<std::size_t>(p - form)}, width);
}

}  // namespace floor_bench
