#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>

#include <hydrokit/fp/flags.h>
#include <hydrokit/io/number_text.h>
#include <hydrokit/io/record_writer.h>

#include "descriptor.h"

namespace hydrokit::io {
namespace {

constexpr std::size_t buffer_size = 1 << 17;

// The written form of a NaN or an infinity, or empty when it does not fit `width`.
std::string_view special_form(DoubleBits b, int width) {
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
  char* const field = reserve(width);
  used_ += width;
  // The common fields are laid out straight into the buffer from their digits, right to left.
  if (d.kind == Descriptor::Kind::integer) {
    const std::int32_t v = item.integer;
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(v < 0 ? -std::int64_t{v} : std::int64_t{v});
    const int digits = std::max(digit_count(magnitude), d.digits);
    const std::size_t n = static_cast<std::size_t>(digits) + (v < 0 ? 1 : 0);
    if (n > width) {
      std::memset(field, '*', width);
      return;
    }
    std::memset(field, ' ', width - n);
    char* p = put_digits(magnitude, digits, field + width);
    if (v < 0) p[-1] = '-';
    return;
  }
  if (FixedDigits digits{};
      d.kind == Descriptor::Kind::fixed && fixed_digits(item.real, d.digits, digits)) {
    // A whole part of 0 is written as "0" where there is room, and left out where that alone
    // makes the field fit.
    const int whole_digits =
        digits.scaled >= powers_of_ten[d.digits] ? digit_count(digits.scaled) - d.digits : 0;
    std::size_t n =
        (digits.negative ? 1 : 0) + static_cast<std::size_t>(whole_digits + 1 + d.digits);
    const bool zero = whole_digits == 0 && n < width;
    if (zero) ++n;
    if (n > width) {
      std::memset(field, '*', width);
      return;
    }
    std::memset(field, ' ', width - n);
    // The decimals, the point, then the whole part.
    const std::uint64_t unit = powers_of_ten[d.digits];
    char* p = put_digits(digits.scaled % unit, d.digits, field + width);
    *--p = '.';
    if (zero) *--p = '0';
    p = put_digits(digits.scaled / unit, whole_digits, p);
    if (digits.negative) p[-1] = '-';
    return;
  }
  char form[max_form_size];
  std::size_t n = 0;
  if (const DoubleBits b(item.real); b.nan() || b.infinite()) {
    const std::string_view special = special_form(b, d.width);
    // A form that does not fit is an empty view without storage: nothing to copy from it.
    if (!special.empty()) std::memcpy(form, special.data(), special.size());
    n = special.empty() ? width + 1 : special.size();
  } else {
    // to_chars raises the denormal flag on a subnormal; the run's flags are the computation's.
    const unsigned flags = b.subnormal() ? fp::raised_flags() : 0;
    n = d.kind == Descriptor::Kind::fixed ? fixed_form(item.real, d.digits, form)
                                          : exponent_form(item.real, d.digits, form);
    n = drop_leading_zero(form, n, width);
    if (b.subnormal()) fp::restore_flags(flags);
  }
  if (n > width) {
    std::memset(field, '*', width);
  } else {
    std::memset(field, ' ', width - n);
    std::memcpy(field + (width - n), form, n);
  }
}

void RecordWriter::write(const Format& format, std::span<const Item> items) {
  const auto fields = format.fields();
  std::size_t next = 0;  // the next field of the plan
  for (const Item& item : items) {
    std::size_t blanks = 0;
    if (next == fields.size()) {
      if (!format.repeat_has_data()) {
        throw std::logic_error("format has no data descriptor for the items left");
      }
      *reserve(1) = '\n';
      ++used_;
      next = format.repeat_field();
      blanks = format.repeat_blanks();
    } else {
      blanks = fields[next].blanks;
    }
    if (blanks == 1) {
      *reserve(1) = ' ';
      ++used_;
    } else if (blanks != 0) {
      put_blanks(blanks);
    }
    put_field(fields[next++].descriptor, item);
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
    const ssize_t written = write_some(fd_, p, left);
    if (written < 0) {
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
