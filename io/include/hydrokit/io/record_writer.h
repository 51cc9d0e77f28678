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
char* write_field(char* out, const IntegerField& field, std::int32_t value);
char* write_field(char* out, const FixedField& field, double value);
char* write_field(char* out, const ExponentField& field, double value);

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
  char* room(std::size_t n);

  template <class L, class Items>
  static char* put_fields(char* p, const L& layout, const Items& items) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((p = put_field<I>(p, layout, items)), ...);
      return p;
    }
    (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(layout.fields())>>>{});
  }

  template <std::size_t I, class L, class Items>
  static char* put_field(char* p, const L& layout, const Items& items) {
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
