// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include <hydrokit/io/number_text.h>
#include <hydrokit/io/record_reader.h>

#include "descriptor/descriptor.h"

namespace hydrokit::io {
namespace {

constexpr std::size_t buffer_size = 1 << 17;
// A single value may be longer than the buffer (a real with many digits); the buffer grows to
// this size at most. A value is known to be whole only when the byte after it is in the buffer
// too, so the longest value it takes is one byte shorter.
constexpr std::size_t max_buffer = std::size_t{1} << 24;
constexpr std::size_t longest_value = max_buffer - 1;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string quote(std::string_view text) {
  constexpr std::size_t shown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (text.size() > shown) out += "...";
  return out + "\"";
}

RecordReader::RecordReader(std::string name, int fd, std::function<void()> before_wait,
                           bool owns_fd)
    : name_(std::move(name)),
      fd_(fd),
      owns_fd_(owns_fd),
      before_wait_(std::move(before_wait)),
      storage_(new char[buffer_size]),
      capacity_(buffer_size),
      begin_(storage_.get()),
      end_(storage_.get()) {
  struct stat file;
  regular_file_ = ::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode);
}

RecordReader::RecordReader(std::string name, std::string_view text)
    : name_(std::move(name)),
      begin_(text.data()),
      end_(text.data() + text.size()),
      exhausted_(true) {}

RecordReader::RecordReader(RecordReader&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      owns_fd_(std::exchange(other.owns_fd_, false)),
      before_wait_(std::move(other.before_wait_)),
      storage_(std::move(other.storage_)),
      capacity_(other.capacity_),
      begin_(other.begin_),
      end_(other.end_),
      exhausted_(other.exhausted_),
      line_(other.line_),
      discard_pending_(other.discard_pending_),
      value_cut_(other.value_cut_),
      first_line_(other.first_line_),
      last_line_(other.last_line_),
      items_(other.items_),
      breaks_(std::move(other.breaks_)),
      columns_line_(other.columns_line_),
      scratch_(std::move(other.scratch_)),
      regular_file_(other.regular_file_),
      rules_(other.rules_),
      strict_(other.strict_),
      taken_on_last_(other.taken_on_last_),
      last_read_items_(other.last_read_items_),
      unread_(other.unread_),
      spread_(other.spread_),
      on_close_(std::exchange(other.on_close_, {})) {}

RecordReader::~RecordReader() {
  if (on_close_) {
    try {
      on_close_(*this);
    } catch (...) {  // a hook that cannot finish its work must not end the process
    }
  }
  if (owns_fd_) ::close(fd_);
}

void RecordReader::on_close(std::function<void(const RecordReader&)> hook) {
  on_close_ = std::move(hook);
}

bool RecordReader::fill(bool keep) {
  if (exhausted_) return false;
  std::size_t kept = keep ? static_cast<std::size_t>(end_ - begin_) : 0;
  if (kept == capacity_) {
    if (capacity_ >= max_buffer) {
      fail(line_, "a value of at most " + std::to_string(longest_value) + " characters",
           std::string_view(begin_, kept), items_ > 0 ? items_ - 1 : 0);
    }
    std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
    std::memcpy(larger.get(), begin_, kept);
    storage_ = std::move(larger);
    capacity_ *= 2;
  } else if (kept > 0 && begin_ != storage_.get()) {
    std::memmove(storage_.get(), begin_, kept);
  }
  begin_ = storage_.get();
  end_ = begin_ + kept;
  if (before_wait_) before_wait_();
  const ssize_t got = descriptor::read_some(fd_, storage_.get() + kept, capacity_ - kept);
  if (got < 0) throw InputError(name_ + std::string(cannot_read) + std::strerror(errno));
  if (got > 0) {
    end_ += got;
    return true;
  }
  exhausted_ = true;
  return false;
}

std::string_view RecordReader::next_token(std::string_view expected) {
  skip_separators(expected);
  std::size_t n = 0;
  for (;;) {
    while (begin_ + n < end_ && !is_separator(begin_[n])) ++n;
    if (begin_ + n < end_ || !fill(true)) break;
  }
  if (begin_ + n == end_) value_cut_ = true;  // ended by the end of the input, not a separator
  const std::string_view token(begin_, n);
  begin_ += n;
  return token;
}

// Takes the number that a scan read in place at begin_, when it ends there its token (at a
// separator, or at the end of an input that has no more bytes to come): true. Otherwise the
// number is read again as a token.
inline bool RecordReader::take_scanned(const char* stop) {
  if (stop == nullptr || (stop != end_ ? !is_separator(*stop) : !exhausted_)) return false;
  if (stop == end_) value_cut_ = true;  // ended by the end of the input, not a separator
  begin_ = stop;
  return true;
}

void RecordReader::skip_separators(std::string_view expected) {
  for (;;) {
    while (begin_ < end_ && is_separator(*begin_)) {
      if (*begin_ == '\n') ++line_;
      ++begin_;
    }
    if (begin_ < end_) return;
    if (!fill(false)) fail_end(expected);
  }
}

void RecordReader::note_break(std::size_t k) {
  breaks_.push_back({k, line_});
  last_line_ = line_;
}

std::int64_t RecordReader::item_line(std::size_t k) const {
  if (k >= items_) throw std::out_of_range("no item " + std::to_string(k) + " in the last read");
  std::int64_t line = first_line_;
  for (const Break& b : breaks_) {
    if (b.item > k) break;
    line = b.line;
  }
  return line;
}

// The item as the inline scan could not read it: the separators before it wherever they end,
// then the number read in place when it ends in the buffer, or else as a token.
void RecordReader::read_item_slowly(std::int32_t& value, std::size_t k) {
  items_ = k;
  skip_separators(an_integer);
  note_line(k);
  std::int32_t scanned = 0;
  if (take_scanned(scan_integer(begin_, end_, scanned))) {
    items_ = k + 1;
    value = scanned;
    return;
  }
  const std::string_view token = next_token(an_integer);
  items_ = k + 1;
  switch (parse_integer(token, value)) {
    case Parsed::ok:
      return;
    case Parsed::malformed:
      fail(line_, an_integer, token, k);
    case Parsed::out_of_range:
      fail(line_, std::string(an_integer) + std::string(integer_range), token, k);
  }
}

void RecordReader::read_item_slowly(double& value, std::size_t k) {
  items_ = k;
  skip_separators(a_real_number);
  note_line(k);
  double scanned = 0;
  if (take_scanned(scan_short_decimal(begin_, end_, scanned))) {
    items_ = k + 1;
    value = scanned;
    return;
  }
  const std::string_view token = next_token(a_real_number);
  items_ = k + 1;
  if (parse_real(token, value) != Parsed::ok) fail(line_, a_real_number, token, k);
}

bool RecordReader::read_line(std::string_view& text) {
  start_read();
  const auto take = [&](const char* stop, const char* next) {
    if (stop != begin_ && stop[-1] == '\r') --stop;
    text = std::string_view(begin_, static_cast<std::size_t>(stop - begin_));
    first_line_ = last_line_ = line_;
    items_ = 1;
    begin_ = next;
  };
  for (std::size_t scanned = 0;;) {
    const std::size_t left = static_cast<std::size_t>(end_ - begin_) - scanned;
    const void* newline = left > 0 ? std::memchr(begin_ + scanned, '\n', left) : nullptr;
    if (newline != nullptr) {
      const char* stop = static_cast<const char*>(newline);
      take(stop, stop + 1);
      ++line_;
      return true;
    }
    scanned = static_cast<std::size_t>(end_ - begin_);
    if (!fill(true)) break;
  }
  if (begin_ == end_) return false;
  value_cut_ = true;  // ended by the end of the input, not a line end
  take(end_, end_);
  return true;
}

void RecordReader::read_rest(std::size_t k, std::span<double> values) {
  first_line_ = last_line_ = line_;
  for (; k < values.size(); ++k) read_item_slowly(values[k], k);
  end_read(values.size());
}

void RecordReader::end_read(std::size_t items) {
  items_ = items;
  last_read_items_ = items;
  if (breaks_.empty()) {
    taken_on_last_ = items;
  } else {
    end_read_over_records();
  }
  // The rest of the record is discarded by the next read, not now: the program can answer with
  // what it has read without waiting for a record end that may come late, or never.
  discard_pending_ = true;
}

void RecordReader::end_skip() {
  // A read without items still uses one record, which must exist.
  if (begin_ == end_ && !fill(false)) fail_end(a_record);
  last_read_items_ = 0;
  discard_pending_ = true;
}

void RecordReader::end_read_over_records() {
  taken_on_last_ = items_ - breaks_.back().item;
  if (rules_.one_record) {
    const std::size_t on_first = breaks_.front().item;
    found(spread_, {first_line_, last_line_, on_first, on_first, items_, 1}, true);
  }
}

void RecordReader::discard_rest_of_record(bool may_wait) {
  discard_pending_ = false;
  // The values left on the record, counted where the layout has none after the read's.
  const bool count = rules_.nothing_after && last_read_items_ > 0;
  const std::int64_t line = line_;
  std::size_t left = 0;
  bool in_value = false;
  for (;;) {
    const void* newline = std::memchr(begin_, '\n', static_cast<std::size_t>(end_ - begin_));
    const char* stop = newline != nullptr ? static_cast<const char*>(newline) : end_;
    if (count) {
      for (const char* p = begin_; p < stop; ++p) {
        const bool value = !is_separator(*p);
        if (value && !in_value) ++left;
        in_value = value;
      }
    }
    if (newline != nullptr) {
      begin_ = stop + 1;
      ++line_;
      break;
    }
    begin_ = end_;
    if (!(may_wait ? fill(false) : fill_without_waiting())) break;
  }
  if (left > 0) {
    found(unread_, {line, 0, taken_on_last_ + left, taken_on_last_, last_read_items_, 1}, false);
  }
}

bool RecordReader::fill_without_waiting() {
  return regular_file_ && fill(false);
}

void RecordReader::follow(RecordRules rules, bool strict) {
  rules_ = rules;
  strict_ = strict;
}

void RecordReader::finish() {
  if (discard_pending_) discard_rest_of_record(false);
}

std::int64_t RecordReader::next_value_line_at_hand() {
  finish();
  for (;;) {
    while (begin_ < end_ && is_separator(*begin_)) {
      if (*begin_ == '\n') ++line_;
      ++begin_;
    }
    if (begin_ < end_) return line_;
    if (!fill_without_waiting()) return 0;
  }
}

std::string RecordReader::describe(const Irregular& what, bool spread) const {
  std::string text = name_ + ", line " + std::to_string(what.line) + ": " +
                     std::to_string(what.values) + (what.values == 1 ? " value" : " values") +
                     " on a record";
  if (what.taken == what.expected || spread) {
    text += " of " + std::to_string(what.expected);
  } else {
    text += ", of which the read of " + std::to_string(what.expected) + " took " +
            std::to_string(what.taken);
  }
  if (strict_) {
    return text + (spread ? "; the read would go on to line " + std::to_string(what.to_line) : "") +
           std::string(strict_refuses);
  }
  text += spread ? "; the read went on to line " + std::to_string(what.to_line) + " for the rest"
                 : std::string(the_rest_were_not_read);
  if (what.records > 1) text += " (" + std::to_string(what.records) + " records in all)";
  return text;
}

void RecordReader::found(Irregular& what, const Irregular& here, bool spread) {
  if (strict_) throw InputError(describe(here, spread));
  if (what.line == 0) {
    what = here;
  } else {
    ++what.records;
  }
}

std::vector<std::string> RecordReader::irregularities() const {
  std::vector<std::string> notes;
  const bool spread_first = spread_.line != 0 && (unread_.line == 0 || spread_.line < unread_.line);
  if (spread_first) notes.push_back(describe(spread_, true));
  if (unread_.line != 0) notes.push_back(describe(unread_, false));
  if (spread_.line != 0 && !spread_first) notes.push_back(describe(spread_, true));
  return notes;
}

void RecordReader::take_columns(std::size_t columns, std::string_view at_end, std::size_t items) {
  start_read();
  if (begin_ == end_ && !fill(false)) fail_end(at_end);
  columns_line_ = line_;
  first_line_ = last_line_ = line_;
  items_ = items;
  scratch_.clear();
  // The columns of the layout and one more, which tells a record's own CR from one that stands
  // within them; the rest of the record is left for the next read to discard.
  for (;;) {
    const char* limit =
        begin_ + std::min(static_cast<std::size_t>(end_ - begin_), columns + 1 - scratch_.size());
    const char* stop = std::find(begin_, limit, '\n');
    scratch_.append(begin_, stop);
    begin_ = stop;
    if (stop != limit) {
      ++begin_;
      ++line_;
      break;
    }
    if (scratch_.size() > columns) {
      discard_pending_ = true;
      break;
    }
    if (!fill(false)) {
      // A record ended by the end of the input itself, not by blanks: its last field may be cut.
      if (!scratch_.empty() && !is_separator(scratch_.back())) value_cut_ = true;
      break;
    }
  }
  // The CR of a CR LF record ends it; one that more characters follow is the record's text.
  // A record shorter than the columns and one has ended where the text stops.
  if (scratch_.size() <= columns && !scratch_.empty() && scratch_.back() == '\r') {
    scratch_.pop_back();
  }
  scratch_.resize(columns, ' ');  // a short record reads as if padded with blanks
}

namespace {

// The text of a field without its blanks: the field itself, less the blanks around it, when it
// has none within; otherwise a copy, in `digits`.
std::string_view without_blanks(std::string_view field, std::string& digits) {
  std::size_t first = 0, last = field.size();
  while (first < last && is_blank(field[first])) ++first;
  while (last > first && is_blank(field[last - 1])) --last;
  const std::string_view text = field.substr(first, last - first);
  if (std::none_of(text.begin(), text.end(), is_blank)) return text;
  digits.clear();
  for (const char c : text) {
    if (!is_blank(c)) digits += c;
  }
  return digits;
}

std::string in_columns(std::string_view what, std::size_t first, std::size_t width) {
  return std::string(what) + " in columns " + std::to_string(first + 1) + "-" +
         std::to_string(first + width);
}

}  // namespace

void RecordReader::read_columns(std::size_t first, std::size_t width, std::int32_t& value,
                                std::size_t item) {
  const std::string_view field = std::string_view(scratch_).substr(first, width);
  std::string digits;
  std::int32_t v = 0;
  const std::string_view text = without_blanks(field, digits);
  if (!text.empty() && parse_integer(text, v) != Parsed::ok) {
    fail(columns_line_, in_columns(an_integer, first, width), field, item);
  }
  value = v;
}

void RecordReader::read_columns(std::size_t first, std::size_t width, double& value,
                                std::size_t item) {
  const std::string_view field = std::string_view(scratch_).substr(first, width);
  std::string digits;
  if (parse_real(without_blanks(field, digits), value) != Parsed::ok) {
    fail(columns_line_, in_columns(a_real_number, first, width), field, item);
  }
}

void RecordReader::reject(std::size_t k, std::string_view problem) const {
  throw InputError(name_ + ", line " + std::to_string(item_line(k)) + ": " + std::string(problem));
}

void RecordReader::fail(std::int64_t line, std::string_view expected, std::string_view found,
                        std::size_t item) const {
  throw InputError(name_ + ", line " + std::to_string(line) + ": expected " +
                       std::string(expected) + ", found " + quote(found),
                   found, item);
}

void RecordReader::fail_end(std::string_view expected) const {
  throw InputError(name_ + ", line " + std::to_string(line_) + ": expected " +
                   std::string(expected) + ", " + std::string(found_end_of_input));
}

}  // namespace hydrokit::io
