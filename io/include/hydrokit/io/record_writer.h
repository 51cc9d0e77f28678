// SPDX-License-Identifier: MIT
// Writes of records (lines) under their layouts, buffered in large blocks.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <hydrokit/io/layout.h>
#include <hydrokit/io/number_text.h>

namespace hydrokit::io {

/// A write that could not be completed (a full device, a closed standard output).
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& message, bool broken_pipe)
      : std::runtime_error(message), broken_pipe_(broken_pipe) {}
  /// The reader of a pipe went away: the run ends quietly.
  bool broken_pipe() const { return broken_pipe_; }

 private:
  bool broken_pipe_;
};

/// A record's columns are made blank by stores of this many bytes before its fields are written
/// in them: the stores may run past the record's end into room that the writer keeps after
/// every record.
inline constexpr std::size_t store_width = 32;
inline constexpr char blank_store[store_width + 1] = "                                ";

/// A number field as a record writer lays it out, at `out`: `field.width` characters; returns
/// their end. It may write up to store_width bytes of scratch past that end, which must be
/// writable. Here for tests of the digits over fields of every size, which a layout would fix at
/// compile time: the field must keep the rules that a layout checks.
inline char* write_field(char* out, const IntegerField& field, std::int32_t value);
inline char* write_field(char* out, const FixedField& field, double value);
char* write_field(char* out, const ExponentField& field, double value);

namespace writer_detail {

// Any field, through number_text's digits, writing exactly its columns; the fields below are
// laid out inline when they can.
char* general_field(char* out, const IntegerField& field, std::int32_t value);
char* general_field(char* out, const FixedField& field, double value);

using digits_detail::powers_of_ten;

// The integer fields laid out inline: a field's width and digits are those of a layout, known
// where it is written, so that this and what follows fold away.
constexpr bool inline_field(const IntegerField& field) {
  return field.width <= static_cast<int>(store_width) && field.least_digits <= 10;
}

// An inline integer field in the blank columns at `out`.
[[gnu::always_inline]] inline void put_integer(char* out, const IntegerField& field,
                                               std::int32_t v) {
  const bool negative = v < 0;
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  const int room = field.width - (negative ? 1 : 0);  // the columns for digits
  const auto width = static_cast<std::size_t>(field.width);
  if (field.least_digits > room || (room < 10 && magnitude >= powers_of_ten[room])) {
    std::memset(out, '*', width);
    return;
  }
  char* const end = out + width;
  char* p = digits_detail::pair_digits(magnitude, end);
  if (field.least_digits > 1) {
    // Zeros up to the least count of digits; the digits written already are among them.
    const auto least = static_cast<std::size_t>(field.least_digits);
    const std::size_t written = static_cast<std::size_t>(end - p);
    if (written < least) {
      std::memset(end - least, '0', least - written);
      p = end - least;
    }
  }
  if (negative) p[-1] = '-';
}

// A fixed field in the blank columns at `out`, when its value is finite and below 2^31 in
// magnitude and it has at most 9 decimals and 32 columns: false, with nothing written, for
// every other. The digits come from exact integers: a double is m / 2^s, so that the field's
// digits are m * 10^d / 2^s rounded half to even (as fixed_form() rounds). For such a value s
// is at least 22, and m * 10^d / 2^20 fits 64 bits, the bits shifted out kept as one sticky bit.
[[gnu::always_inline]] inline bool put_fixed(char* out, const FixedField& field, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (field.decimals > 9 || field.width > static_cast<int>(store_width) || biased >= 1023 + 31) {
    return false;
  }
  const std::uint64_t m =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (biased != 0 ? std::uint64_t{1} << 52 : 0);
  const int shift = biased != 0 ? 1075 - biased : 1074;  // at least 22
  const std::uint64_t unit = powers_of_ten[field.decimals];
  // m * unit / 2^20 in two products of 64 bits (m = a * 2^20 + b, a < 2^33, b < 2^20): below
  // 2^63, its lowest bit made 1 when bits below it are not all 0.
  const std::uint64_t low = (m & 0xfffff) * unit;
  const std::uint64_t scaled = ((m >> 20) * unit + (low >> 20)) | ((low & 0xfffff) != 0 ? 1 : 0);
  // Rounded half to even by the next 2^t (t at least 2, so the sticky bit lies below the
  // half); at 64 or more it is below a half, and 0.
  const int t = shift - 20;
  const int t63 = t < 63 ? t : 63;
  const std::uint64_t rounded =
      (scaled + ((std::uint64_t{1} << (t63 - 1)) - 1) + ((scaled >> t63) & 1)) >> t63;
  const std::uint64_t q = t < 64 ? rounded : 0;
  const bool negative = (bits >> 63) != 0;
  // The digit columns, sign and point aside. Below a unit, the digits are the decimals and the
  // 0 before the point, which goes when only that makes them fit.
  const int room = field.width - 1 - (negative ? 1 : 0);
  const auto width = static_cast<std::size_t>(field.width);
  bool drop_zero = false;
  if (q < unit) {
    if (field.decimals > room) {
      std::memset(out, '*', width);
      return true;
    }
    drop_zero = field.decimals == room;
  } else if (room < 19 && (room < 0 || q >= powers_of_ten[room])) {
    std::memset(out, '*', width);
    return true;
  }
  char* const end = out + width;
  const auto whole = static_cast<std::uint32_t>(q / unit);  // at most 2^31
  digits_detail::exact_digits(static_cast<std::uint32_t>(q - whole * unit), field.decimals, end);
  char* p = end - field.decimals - 1;
  *p = '.';
  if (!drop_zero) p = digits_detail::pair_digits(whole, p);
  if (negative) p[-1] = '-';
  return true;
}

// A number field in the blank columns at `out`, inline when it can be, else by general_field();
// returns its end.
[[gnu::always_inline]] inline char* put_in_blanks(char* out, const IntegerField& field,
                                                  std::int32_t v) {
  if (!inline_field(field)) return general_field(out, field, v);
  put_integer(out, field, v);
  return out + field.width;
}
[[gnu::always_inline]] inline char* put_in_blanks(char* out, const FixedField& field, double v) {
  if (!put_fixed(out, field, v)) return general_field(out, field, v);
  return out + field.width;
}

}  // namespace writer_detail

// An integer field, its digits made here when they fit a store.
[[gnu::always_inline]] inline char* write_field(char* out, const IntegerField& field,
                                                std::int32_t v) {
  if (writer_detail::inline_field(field)) std::memcpy(out, blank_store, store_width);
  return writer_detail::put_in_blanks(out, field, v);
}

// A fixed field, its digits made here when put_fixed() covers the value.
[[gnu::always_inline]] inline char* write_field(char* out, const FixedField& field, double v) {
  std::memcpy(out, blank_store, store_width);
  return writer_detail::put_in_blanks(out, field, v);
}

/// Writes records to a file descriptor or to a string, through one large buffer.
class RecordWriter {
 public:
  /// Writes to `fd` (not closed by the writer), named `name` in messages ("standard output").
  RecordWriter(std::string name, int fd);
  /// Appends to `text`, for tests and in-process runs.
  explicit RecordWriter(std::string& text);
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  /// Does not flush: call flush() so that a failure is reported.
  ~RecordWriter();

  /// One record: the fields of `layout` in order, `items` in its number fields, then the record
  /// end. The items are those of the number fields, in count and type (std::int32_t for an
  /// integer field, double for a fixed or exponent field): anything else does not compile.
  /// Inlined where it is called, so that a constant layout's widths and decimals fold into the
  /// code that writes its fields.
  template <class... F, class... T>
  requires items_for<Layout<F...>, T...>
  [[gnu::always_inline]] void write(const Layout<F...>& layout, const T&... items) {
    char* p = put_record(room(layout.columns() + 1), layout, std::forward_as_tuple(items...));
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.get());
  }

  /// One record of as many cells as `values` holds, each written under `cell`, a layout of one
  /// real item.
  template <class... F>
  requires cell_layout<Layout<F...>>
  void write_row(const Layout<F...>& cell, std::span<const double> values) {
    for (const double v : values) {
      char* p = put_record(room(cell.columns()), cell, std::forward_as_tuple(v));
      used_ = static_cast<std::size_t>(p - buffer_.get());
    }
    *room(1) = '\n';
    ++used_;
  }

  /// Appends `text` as it stands, line ends and all (records of a layout of the program's own).
  void write_text(std::string_view text);

  /// Hands everything buffered to the descriptor or string. Throws OutputError on failure;
  /// after a failure every later write or flush throws again.
  void flush();

  /// Whether anything is waiting in the buffer.
  bool pending() const { return used_ > 0; }

 private:
  // Where the next `n` bytes (at most a buffer) go, flushing first when they and store_width
  // more do not fit.
  char* room(std::size_t n) {
    if (used_ + n + store_width > buffer_size) flush();
    return buffer_.get() + used_;
  }
  static constexpr std::size_t buffer_size = std::size_t{1} << 17;
  static_assert(buffer_size > layout_detail::most_record_columns + store_width,
                "a record fits the buffer");

  // The record's columns made blank, then its fields written in them, left to right; returns
  // the record's end.
  template <class L, class Items>
  [[gnu::always_inline]] static char* put_record(char* p, const L& layout, const Items& items) {
    for (std::size_t k = 0; k < layout.columns(); k += store_width) {
      std::memcpy(p + k, blank_store, store_width);
    }
    return [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      ((p = put_field<I>(p, layout, items)), ...);
      return p;
    }
    (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(layout.fields())>>>{});
  }

  // One field in its blank columns; returns its end.
  template <std::size_t I, class L, class Items>
  [[gnu::always_inline]] static char* put_field(char* p, const L& layout, const Items& items) {
    using namespace writer_detail;
    const auto& field = std::get<I>(layout.fields());
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, Blanks>) {
      return p + field.count;
    } else if constexpr (std::is_same_v<Field, TextField>) {
      std::memcpy(p, field.text.data(), field.text.size());
      return p + field.text.size();
    } else {
      const auto& item = std::get<L::template item_index<I>()>(items);
      if constexpr (std::is_same_v<Field, ExponentField>) {
        return write_field(p, field, item);
      } else {
        return put_in_blanks(p, field, item);
      }
    }
  }

  std::string name_;
  int fd_ = -1;
  std::string* text_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string failure_;
  bool broken_pipe_ = false;
};

/// The record that one write of `items` under `layout` gives, with its newline.
template <class... F, class... T>
requires items_for<Layout<F...>, T...> std::string record_text(const Layout<F...>& layout,
                                                               const T&... items) {
  std::string text;
  RecordWriter writer(text);
  writer.write(layout, items...);
  writer.flush();
  return text;
}

}  // namespace hydrokit::io
