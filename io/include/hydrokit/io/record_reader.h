// SPDX-License-Identifier: MIT
// Reads of records (lines of text): free-form lists of numbers, record skips and reads of the
// columns of a record layout.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <hydrokit/io/layout.h>
#include <hydrokit/io/messages.h>
#include <hydrokit/io/number_text.h>

namespace hydrokit::io {

/// Input that cannot be read as asked: end of input, a value that is not of its item's type,
/// an integer outside 32 bits, a failed open. what() names the input, the line and the text,
/// e.g. `standard input, line 7: expected a real number, found "12.x"`.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  /// A value that cannot be read: `found` is its text, `item` its place in its read (from 0).
  InputError(const std::string& what, std::string_view found, std::size_t item)
      : std::runtime_error(what), found_(found), item_(item) {}

  /// The text that could not be read as its item; empty for the end of input or a failed open.
  const std::string& found() const noexcept { return found_; }
  /// The place in its read (from 0) of the item that could not be read, when found() is set.
  std::size_t item() const noexcept { return item_; }

 private:
  std::string found_;
  std::size_t item_ = 0;
};

/// Text as a message shows it: in double quotes, on one line, with escapes for bytes that are
/// not printable ASCII, cut short when long.
std::string quote(std::string_view text);

/// What a program's record layout says of its free-form reads, for the notes on input that is
/// readable but not as the layout has it.
struct RecordRules {
  bool one_record = false;     ///< the values of a read stand on one record
  bool nothing_after = false;  ///< the record holds no value after those of its read
};

/// Reads records from a file descriptor or from memory. Every read starts at a new record: the
/// rest of the last record that the previous read used is discarded then, when the next read
/// starts, so that a read returns as soon as it has its values. A descriptor in non-blocking
/// mode is waited for (and left in that mode).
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
  requires((std::same_as<T, std::int32_t> || std::same_as<T, double>)&&...)
      [[gnu::always_inline]] void read(T&... items) {
    start_read();
    if constexpr (sizeof...(T) > 0) {
      // All on the record where the read starts, each number read where it stands in the
      // buffer; from the first item that is not, the general path.
      const char* p = begin_;
      std::size_t k = 0;
      const bool whole = [&]<std::size_t... K>(std::index_sequence<K...>)
          __attribute__((always_inline)) {
        return ((scan_item(p, items, K > 0) || (k = K, false)) && ...);
      }
      (std::index_sequence_for<T...>{});
      begin_ = p;
      if (!whole) [[unlikely]]
        return read_rest(k, items...);
      end_read_on_one_record(sizeof...(T));
    } else {
      end_skip();
    }
  }

  /// Free-form read of as many reals as `values` holds, as one read.
  [[gnu::always_inline]] void read(std::span<double> values) {
    start_read();
    if (values.empty()) return end_skip();
    const char* p = begin_;
    std::size_t k = 0;
    if (scan_item(p, values[0], false)) {
      for (k = 1; k < values.size() && scan_item(p, values[k], true);) ++k;
    }
    begin_ = p;
    if (k < values.size()) [[unlikely]]
      return read_rest(k, values);
    end_read_on_one_record(values.size());
  }

  /// Read of one record by the columns of `layout`: each number field's columns, blanks
  /// ignored, read into its item (an all-blank integer field is 0, an all-blank real field is
  /// not a number); text fields and blanks are passed over; a short record reads as if padded
  /// with blanks. The items are those of the layout's number fields, in count and type
  /// (std::int32_t for an integer field, double for a fixed or exponent field): anything else
  /// does not compile. Throws InputError, whose item() is the item's place.
  template <class... F, class... T>
  requires items_for<Layout<F...>, T...>
  void read(const Layout<F...>& layout, T&... items) {
    // At the end of the input, the read names what it expected first: the value of its first
    // field, or a record when that is text or blanks.
    using First = std::tuple_element_t<0, std::tuple<F...>>;
    take_columns(layout.columns(), expected<typename layout_detail::item_of<First>::type>(),
                 sizeof...(T));
    const std::tuple<T&...> targets(items...);
    std::size_t column = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      (read_field<I>(layout, targets, column), ...);
    }
    (std::index_sequence_for<F...>{});
  }

  /// Reads the next record whole, as text without its line end (LF, or the CR LF of a CR LF
  /// record): false at the end of the input. The text stays valid until the next read; its line
  /// is item_line(0). A last record with no line end counts as ended inside a value.
  bool read_line(std::string_view& text);

  /// The columns of the last read by a layout, as it read them (a short record padded with
  /// blanks): the text of its text fields, which the read passes over, can be checked there.
  std::string_view columns_read() const { return scratch_; }

  /// The line on which item `k` (from 0) of the last read stood.
  std::int64_t item_line(std::size_t k) const;

  /// Rejects item `k` of the last read: throws InputError naming this input, the item's line
  /// and `problem`.
  [[noreturn]] void reject(std::size_t k, std::string_view problem) const;

  /// How this input is named in messages.
  const std::string& name() const { return name_; }

  /// Whether a value read so far was ended by the end of the input itself, with no blank, comma
  /// or record end after it: the input may have been cut inside that value.
  bool ended_inside_value() const { return value_cut_; }

  /// Calls `hook` with this reader when it is closed (destroyed), to look at it a last time.
  void on_close(std::function<void(const RecordReader&)> hook);

  /// The free-form reads from now on follow `rules`: a read whose values run over more than one
  /// record, and a record that holds values after those its read took, are counted for the
  /// notes of irregularities() or, with `strict`, refused as an input error. The rest of a
  /// record is looked at when the next read discards it, or by finish().
  void follow(RecordRules rules, bool strict = false);

  /// Looks at the rest of the last record read, as the next read would discard it, as far as
  /// the input holds it without waiting (a pipe is not waited for). Throws InputError for a
  /// record that the rules refuse under `strict`.
  void finish();

  /// The line of the next value that the input holds without waiting, after the rest of the
  /// last record read: 0 when there is none at hand (or none at all). Consumes the rest of the
  /// last record (as finish() does) and the blanks and empty records before that value.
  std::int64_t next_value_line_at_hand();

  /// One line each for the notes at the normal stop: the first record on which the rules were
  /// broken, in each way, and on how many records in all; "standard input, line 2: 9 values on
  /// a record of 8; the rest were not read".
  std::vector<std::string> irregularities() const;

 private:
  template <std::size_t I, class L, class Targets>
  void read_field(const L& layout, const Targets& targets, std::size_t& column) {
    const auto& field = std::get<I>(layout.fields());
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, TextField>) {
      column += field.text.size();
    } else if constexpr (std::is_same_v<Field, Blanks>) {
      column += static_cast<std::size_t>(field.count);
    } else {
      constexpr std::size_t item = L::template item_index<I>();
      read_columns(column, static_cast<std::size_t>(field.width), std::get<item>(targets), item);
      column += static_cast<std::size_t>(field.width);
    }
  }
  template <class Item>
  static constexpr std::string_view expected() {
    if constexpr (std::is_same_v<Item, std::int32_t>) return an_integer;
    if constexpr (std::is_same_v<Item, double>) return a_real_number;
    return a_record;
  }
  void take_columns(std::size_t columns, std::string_view at_end, std::size_t items);
  void read_columns(std::size_t first, std::size_t width, std::int32_t& value, std::size_t item);
  void read_columns(std::size_t first, std::size_t width, double& value, std::size_t item);

  // The hot path of a free-form read, inline in the caller: one scan over the buffer that passes
  // over the blanks between the values of one record, reads each short number where it stands
  // and finds its end, the place kept in a register until the read ends. Anything else (a
  // record end, the end of the buffer, a long or malformed number, NaN) is left to the
  // out-of-line path, which goes on from the same item and place.
  enum : unsigned char { value_byte, blank_byte, record_end };
  static bool is_separator(char c) { return byte_class[static_cast<unsigned char>(c)]; }
  static constexpr std::array<unsigned char, 256> byte_class = [] {
    // Blanks, tabs, commas and the carriage return of CR LF separate values, as record ends do.
    std::array<unsigned char, 256> table{};
    for (const unsigned char c : {' ', '\t', ',', '\r', '\v', '\f'}) table[c] = blank_byte;
    table['\n'] = record_end;
    return table;
  }();
  static unsigned char class_of(char c) { return byte_class[static_cast<unsigned char>(c)]; }

  [[gnu::always_inline]] void start_read() {
    breaks_.clear();
    items_ = 0;
    if (discard_pending_) discard_line_end();
    last_read_items_ = 0;
  }
  // A read whose items all stood on the record at line_.
  [[gnu::always_inline]] void end_read_on_one_record(std::size_t items) {
    first_line_ = last_line_ = line_;
    items_ = last_read_items_ = taken_on_last_ = items;
    // The rest of the record is discarded by the next read, not now: the program can answer
    // with what it has read without waiting for a record end that may come late, or never.
    discard_pending_ = true;
  }
  void end_read(std::size_t items);
  // The rest of the last read's record, when it is only separators before its line end.
  [[gnu::always_inline]] void discard_line_end() {
    const char* p = begin_;
    while (p < end_ && class_of(*p) == blank_byte) ++p;
    if (p < end_ && *p == '\n') [[likely]] {
      begin_ = p + 1;
      ++line_;
      discard_pending_ = false;
      return;
    }
    discard_rest_of_record();
  }
  // An item of a read whose items before it were read in place on this record, `p` at the
  // separator after the last of them (`after_value`), or where the read starts: reads it in
  // place, true, or leaves `p` where the general path goes on, false.
  template <class T>
  [[gnu::always_inline]] bool scan_item(const char*& p, T& value, bool after_value) const {
    const char* q = p;
    if (after_value) {
      if (*q == '\n') return false;
      ++q;
    }
    while (q != end_ && class_of(*q) == blank_byte) ++q;
    p = q;
    // A scan that does not start at a value (at a record end or at the end of the buffer) fails.
    T v;
    const char* const stop = scan(q, end_, v);
    if (stop == nullptr || stop == end_ || !is_separator(*stop)) return false;
    value = v;
    p = stop;
    return true;
  }
  // A number that number_text's fast path reads.
  [[gnu::always_inline]] static const char* scan(const char* first, const char* last,
                                                 std::int32_t& value) {
    return scan_integer(first, last, value);
  }
  [[gnu::always_inline]] static const char* scan(const char* first, const char* last,
                                                 double& value) {
    return scan_short_decimal(first, last, value);
  }
  // The items from `k` of a read whose items before it stood on the record at line_, by the
  // general path.
  template <class... T>
  [[gnu::cold, gnu::noinline]] void read_rest(std::size_t k, T&... items) {
    first_line_ = last_line_ = line_;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
      ((K >= k ? read_item_slowly(items, K) : void()), ...);
    }
    (std::index_sequence_for<T...>{});
    end_read(sizeof...(T));
  }
  void read_rest(std::size_t k, std::span<double> values);
  // Item `k` of the read starts on line_. The lines of a read are kept only where they change.
  void note_line(std::size_t k) {
    if (k == 0) {
      first_line_ = last_line_ = line_;
    } else if (line_ != last_line_) {
      note_break(k);
    }
  }
  void read_item_slowly(std::int32_t& value, std::size_t k);
  void read_item_slowly(double& value, std::size_t k);
  void note_break(std::size_t k);
  void end_skip();
  void end_read_over_records();
  void discard_rest_of_record(bool may_wait = true);
  bool fill_without_waiting();
  // A way of breaking the rules: where it happened first, and how often.
  struct Irregular {
    std::int64_t line = 0;     // the first record where it happened (0: never)
    std::int64_t to_line = 0;  // for a read over records, the line of its last value
    std::size_t values = 0;    // the values on that record (the read's own, for a spread read)
    std::size_t taken = 0;     // of them, those the read took
    std::size_t expected = 0;  // the values of the read
    std::int64_t records = 0;  // on how many records in all
  };
  std::string describe(const Irregular& what, bool spread) const;
  void found(Irregular& what, const Irregular& here, bool spread);
  std::string_view next_token(std::string_view expected);
  void skip_separators(std::string_view expected);
  bool take_scanned(const char* stop);
  bool fill(bool keep);
  [[noreturn]] void fail(std::int64_t line, std::string_view expected, std::string_view found,
                         std::size_t item) const;
  [[noreturn]] void fail_end(std::string_view expected) const;

  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  std::function<void()> before_wait_;
  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
  const char* begin_ = nullptr;  // the buffered bytes not yet consumed
  const char* end_ = nullptr;
  bool exhausted_ = false;        // no more bytes will come
  std::int64_t line_ = 1;         // line of the byte at begin_
  bool discard_pending_ = false;  // the rest of the record at begin_ is the last read's
  bool value_cut_ = false;        // see ended_inside_value()
  // The lines of the items of the last read: the first item's, the last's, and where a read
  // goes on to a new record, the item that starts there and its line.
  struct Break {
    std::size_t item;
    std::int64_t line;
  };
  std::int64_t first_line_ = 0;
  std::int64_t last_line_ = 0;
  std::size_t items_ = 0;  // the items of the last read whose line is known
  std::vector<Break> breaks_;
  std::int64_t columns_line_ = 0;  // the line of the record of a read by columns
  std::string scratch_;            // its columns
  bool regular_file_ = false;      // a file, read to its end without waiting
  RecordRules rules_;
  bool strict_ = false;
  std::size_t taken_on_last_ = 0;  // values of the last read that stood on its last record
  std::size_t last_read_items_ = 0;
  Irregular unread_, spread_;
  std::function<void(const RecordReader&)> on_close_;
};

}  // namespace hydrokit::io
