// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstring>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/messages.h>
#include <hydrokit/io/number_text.h>
#include <hydrokit/io/record_writer.h>

#include "descriptor/descriptor.h"

namespace hydrokit::io {
namespace {

// The digits of a number, `form`, `n` characters, laid out in a field of `width` columns at
// `field`: right-aligned, the 0 before the point dropped when that alone makes them fit,
// asterisks when nothing does. Returns the end of the field; nothing beyond it is written, for
// the fields after it in a record are blank already.
char* place(char* field, int width, char* form, std::size_t n) {
  const auto w = static_cast<std::size_t>(width);
  if (n == w + 1) {
    const std::size_t at = form[0] == '-' ? 1 : 0;
    if (n > at + 1 && form[at] == '0' && form[at + 1] == '.') {
      std::memmove(form + at, form + at + 1, n - at - 1);
      --n;
    }
  }
  if (n > w) {
    std::memset(field, '*', w);
  } else {
    std::memset(field, ' ', w - n);
    std::memcpy(field + (w - n), form, n);
  }
  return field + w;
}

// A real in a field of `width` columns, its digits from `digits(v, form)`: NaN and the
// infinities by name, Infinity shortened to Inf where the word does not fit.
template <class Digits>
char* place_real(char* field, int width, double v, Digits digits) {
  char form[max_form_size];
  const DoubleBits b(v);
  std::string_view name;
  if (b.nan()) {
    name = "NaN";
  } else if (b.infinite()) {
    const bool whole = width >= (b.negative() ? 9 : 8);
    name = b.negative() ? (whole ? "-Infinity" : "-Inf") : (whole ? "Infinity" : "Inf");
  }
  if (!name.empty()) {
    std::memcpy(form, name.data(), name.size());
    return place(field, width, form, name.size());
  }
  // The general digits (to_chars) raise the denormal flag on a subnormal; the run's flags are
  // the computation's.
  const unsigned flags = b.subnormal() ? fp::raised_flags() : 0;
  const std::size_t n = digits(v, form);
  if (b.subnormal()) fp::restore_flags(flags);
  return place(field, width, form, n);
}

}  // namespace

RecordWriter::RecordWriter(std::string name, int fd)
    : name_(std::move(name)), fd_(fd), buffer_(new char[buffer_size]) {}

RecordWriter::RecordWriter(std::string& text)
    : name_("output"), text_(&text), buffer_(new char[buffer_size]) {}

RecordWriter::~RecordWriter() = default;

char* writer_detail::general_field(char* out, const IntegerField& field, std::int32_t value) {
  char form[max_form_size];
  return place(out, field.width, form, integer_form(value, field.least_digits, form));
}

char* writer_detail::general_field(char* out, const FixedField& field, double value) {
  return place_real(out, field.width, value,
                    [&](double v, char* form) { return fixed_form(v, field.decimals, form); });
}

char* write_field(char* out, const ExponentField& field, double value) {
  return place_real(out, field.width, value,
                    [&](double v, char* form) { return exponent_form(v, field.digits, form); });
}

void RecordWriter::write_text(std::string_view text) {
  while (!text.empty()) {
    const std::size_t chunk = text.size() < buffer_size ? text.size() : buffer_size;
    std::memcpy(room(chunk), text.data(), chunk);
    used_ += chunk;
    text.remove_prefix(chunk);
  }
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
    const ssize_t written = descriptor::write_some(fd_, p, left);
    if (written < 0) {
      broken_pipe_ = errno == EPIPE;
      failure_ = name_ + std::string(cannot_write) + std::strerror(errno);
      throw OutputError(failure_, broken_pipe_);
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace hydrokit::io
