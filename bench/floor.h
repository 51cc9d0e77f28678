// What the floors share: the whole of standard input in memory, its numbers taken one at a time,
// and right-justified fields appended to an output buffer. Each floor is the least a program
// must do for its job on well-formed input, to time the product against.
#pragma once

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace floor_bench {

inline std::string read_all(int fd) {
  std::string text;
  char block[1 << 16];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

inline void write_all(const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Numbers separated by blanks, commas and newlines; rest_of_line() passes over what is left of
// the current line.
class Numbers {
 public:
  explicit Numbers(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::string_view token() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == ',' || *p_ == '\n' || *p_ == '\r')) ++p_;
    const char* begin = p_;
    while (p_ != end_ && *p_ != ' ' && *p_ != ',' && *p_ != '\n' && *p_ != '\r') ++p_;
    return {begin, static_cast<std::size_t>(p_ - begin)};
  }
  std::int32_t integer() {
    const std::string_view t = token();
    std::int32_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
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
