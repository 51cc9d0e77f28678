// SPDX-License-Identifier: MIT
// Formatted writes of records (lines) under a Format, buffered in large blocks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <hydrokit/io/format.h>

namespace hydrokit::io {

/// One item of a formatted write: an integer (I), a real (F, E) or a text (A).
struct Item {
  enum class Type : std::uint8_t { integer, real, text };

  Item(std::int32_t v) : type(Type::integer), integer(v) {}
  Item(double v) : type(Type::real), real(v) {}
  Item(std::string_view v) : type(Type::text), text(v) {}
  Item(const char* v) : type(Type::text), text(v) {}

  Type type;
  std::int32_t integer = 0;
  double real = 0;
  std::string_view text;
};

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

  /// One formatted write: starts a new record, writes the items under `format` (starting further
  /// records when the format runs out with items left) and ends its last record. An item whose
  /// type does not suit its descriptor is a programming error: std::logic_error.
  void write(const Format& format, std::span<const Item> items);

  template <class... T>
  void write(const Format& format, const T&... items) {
    const std::array<Item, sizeof...(T)> list{Item(items)...};
    write(format, std::span<const Item>(list));
  }

  /// Appends `text` as it stands, line ends and all (records of a layout of the program's own).
  void write_text(std::string_view text) { put_text(text); }

  /// Hands everything buffered to the descriptor or string. Throws OutputError on failure;
  /// after a failure every later write or flush throws again.
  void flush();

  /// Whether anything is waiting in the buffer.
  bool pending() const { return used_ > 0; }

 private:
  char* reserve(std::size_t n);
  void put_blanks(std::size_t n);
  void put_text(std::string_view text);
  void put_field(const Descriptor& d, const Item& item);

  std::string name_;
  int fd_ = -1;
  std::string* text_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string failure_;
  bool broken_pipe_ = false;
};

/// The records that one write of `items` under `format` produces, each ending in a newline.
std::string format_records(const Format& format, std::span<const Item> items);

template <class... T>
std::string format_records(const Format& format, const T&... items) {
  const std::array<Item, sizeof...(T)> list{Item(items)...};
  return format_records(format, std::span<const Item>(list));
}

}  // namespace hydrokit::io
