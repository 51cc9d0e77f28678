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

/// Small fields are written by stores of this many bytes, whatever their width: they may run
/// past the field's end into the fields after it, which are written later, and into room that the
/// writer keeps after every record.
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

// Any field, through number_text's digits; the fields below are laid out inline when they can.
char* general_field(char* out, const IntegerField& field, std::int32_t value);
char* general_field(char* out, const FixedField& field, double value);

// The digits of a number, from `first` to store_width bytes of blanks' end at `form`, laid in a
// field of `width` at `out`: right-aligned after blanks, or asterisks when they do not fit.
[[gnu::always_inline]] inline char* place_form(char* out, int width, const char* form,
                                               const char* first) {
  const auto w = static_cast<std::size_t>(width);
  if (static_cast<std::size_t>(form + store_width - first) > w) {
    std::memset(out, '*', w);
  } else {
    std::memcpy(out, form + store_width - w, w);
  }
  return out + w;
}

}  // namespace writer_detail

// An integer field, its digits made here when they fit a store.
[[gnu::always_inline]] inline char* write_field(char* out, const IntegerField& field,
                                                std::int32_t v) {
  using namespace writer_detail;
  if (field.width > static_cast<int>(store_width) || field.least_digits > 10) {
    return general_field(out, field, v);
  }
  char form[store_width];
  std::memcpy(form, blank_store, store_width);
  const std::uint32_t magnitude =
      v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  char* p = put_digits(magnitude, field.least_digits, form + store_width);
  if (v < 0) *--p = '-';
  return place_form(out, field.width, form, p);
}

// A fixed field of a finite value below 2^32 in magnitude with at most 9 decimals, from exact
// integers: a double is m / 2^s, so that the field's digits are m · 10^d / 2^s rounded half to
// even (as fixed_form() rounds), which fits 64 bits; general_field() for the rest (NaN,
// infinities, large values, many decimals) and on targets without 128-bit integers.
[[gnu::always_inline]] inline char* write_field(char* out, const FixedField& field, double v) {
  using namespace writer_detail;
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 uint128;
  constexpr std::uint64_t tens[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (field.decimals > 9 || field.width > static_cast<int>(store_width) || biased >= 1023 + 32) {
    return general_field(out, field, v);
  }
  const std::uint64_t m =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (biased != 0 ? std::uint64_t{1} << 52 : 0);
  const int shift = biased != 0 ? 1075 - biased : 1074;  // at least 21
  std::uint64_t q = 0;
  if (shift < 128) {  // beyond, m · 10^d < 2^83 is less than half of 2^shift: q is 0
    const uint128 scaled = static_cast<uint128>(m) * tens[field.decimals];
    q = static_cast<std::uint64_t>(scaled >> shift);
    const uint128 rest = scaled & ((uint128{1} << shift) - 1), half = uint128{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }
  char form[store_width];
  std::memcpy(form, blank_store, store_width);
  char* p = form + store_width;
  int left = field.decimals;
  for (; left >= 2; left -= 2, q /= 100) {
    p -= 2;
    std::memcpy(p, digits_detail::pairs + 2 * (q % 100), 2);
  }
  if (left == 1) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  *--p = '.';
  const bool negative = (bits >> 63) != 0;
  // The 0 before the point goes when only that makes the digits fit.
  const bool drop_zero = q == 0 && field.decimals + 2 + (negative ? 1 : 0) == field.width + 1;
  if (!drop_zero) p = put_digits(q, 1, p);
  if (negative) *--p = '-';
  return place_form(out, field.width, form, p);
#else
  return general_field(out, field, v);
#endif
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
  template <class... F, class... T>
  requires items_for<Layout<F...>, T...>
  void write(const Layout<F...>& layout, const T&... items) {
    char* p = room(layout.columns() + 1);
    p = put_fields(p, layout, std::forward_as_tuple(items...));
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.get());
  }

  /// One record of as many cells as `values` holds, each written under `cell`, a layout of one
  /// real item.
  template <class... F>
  requires cell_layout<Layout<F...>>
  void write_row(const Layout<F...>& cell, std::span<const double> values) {
    for (const double v : values) {
      char* p = put_fields(room(cell.columns()), cell, std::forward_as_tuple(v));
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

  template <class L, class Items>
  [[gnu::always_inline]] static char* put_fields(char* p, const L& layout, const Items& items) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      ((p = put_field<I>(p, layout, items)), ...);
      return p;
    }
    (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(layout.fields())>>>{});
  }

  template <std::size_t I, class L, class Items>
  [[gnu::always_inline]] static char* put_field(char* p, const L& layout, const Items& items) {
    const auto& field = std::get<I>(layout.fields());
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, Blanks>) {
      if (field.count <= static_cast<int>(store_width)) {
        std::memcpy(p, blank_store, store_width);
      } else {
        std::memset(p, ' ', static_cast<std::size_t>(field.count));
      }
      return p + field.count;
    } else if constexpr (std::is_same_v<Field, TextField>) {
      std::memcpy(p, field.text.data(), field.text.size());
      return p + field.text.size();
    } else {
      return write_field(p, field, std::get<L::template item_index<I>()>(items));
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
