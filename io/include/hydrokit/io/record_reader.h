// Reads of records (lines of text): free-form lists of numbers, record skips and formatted reads.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <hydrokit/io/format.h>

namespace hydrokit::io {

/// Input that cannot be read as asked: end of input, a value that is not of its item's type,
/// an integer outside 32 bits, a failed open. what() names the input, the line and the text,
/// e.g. `standard input, line 7: expected a real number, found "12.x"`.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads records from a file descriptor or from memory. Every read starts at a new record and
/// leaves the input after the last record it used; the rest of that record is discarded.
class RecordReader {
 public:
  /// Reads `fd`, named `name` in messages ("standard input"). `before_wait`, when given, is
  /// called each time the reader is about to wait for more input (the run shell flushes the
  /// output there, so that a pipeline sees each line when it is complete). With `owns_fd` the
  /// reader closes `fd` when destroyed.
  RecordReader(std::string name, int fd, std::function<void()> before_wait = {},
               bool owns_fd = false);
  /// Reads `text`, which must outlive the reader.
  RecordReader(std::string name, std::string_view text);
  RecordReader(RecordReader&&) noexcept;
  RecordReader& operator=(RecordReader&&) = delete;
  ~RecordReader();

  /// Free-form read of `items` (std::int32_t or double), in order: values are separated by
  /// blanks, tabs, commas and record ends, and the read takes as many records as its items
  /// need. With no items, skips one record. Throws InputError.
  template <class... T>
  requires((std::same_as<T, std::int32_t> || std::same_as<T, double>)&&...) void read(T&... items) {
    item_lines_.clear();
    (read_item(items), ...);
    end_read();
  }

  /// Free-form read of as many reals as `values` holds, as one read.
  void read(std::span<double> values);

  /// Formatted read under a format of X and I descriptors: Iw reads the next w characters of
  /// the record, blanks ignored, an all-blank field being 0; a short record reads as if padded
  /// with blanks. Throws InputError.
  void read(const Format& format, std::span<std::int32_t* const> items);

  /// The line on which item `k` (from 0) of the last read stood.
  std::int64_t item_line(std::size_t k) const { return item_lines_.at(k); }

  /// Rejects item `k` of the last read: throws InputError naming this input, the item's line
  /// and `problem`.
  [[noreturn]] void reject(std::size_t k, std::string_view problem) const;

  /// How this input is named in messages.
  const std::string& name() const { return name_; }

 private:
  void read_item(std::int32_t& value);
  void read_item(double& value);
  void end_read();
  std::string_view next_token(std::string_view expected);
  void skip_separators(std::string_view expected);
  bool token_ends_at(const char* stop) const;
  bool fill(bool keep);
  [[noreturn]] void fail(std::int64_t line, std::string_view expected,
                         std::string_view found) const;
  [[noreturn]] void fail_end(std::string_view expected) const;

  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  std::function<void()> before_wait_;
  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
  const char* begin_ = nullptr;  // the buffered bytes not yet consumed
  const char* end_ = nullptr;
  bool exhausted_ = false;  // no more bytes will come
  std::int64_t line_ = 1;   // line of the byte at begin_
  std::vector<std::int64_t> item_lines_;
  std::string scratch_;  // the columns of a formatted read
};

}  // namespace hydrokit::io
