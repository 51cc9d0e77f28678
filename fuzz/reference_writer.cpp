#include "fuzz/reference_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace hydrokit::fuzz {
namespace {

std::string right_justified(const std::string& form, int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (form.size() > w) return std::string(w, '*');
  return std::string(w - form.size(), ' ') + form;
}

// NaN; Infinity, or Inf when the field is too short for the whole word.
std::string special(double v, int width) {
  if (std::isnan(v)) return right_justified("NaN", width);
  const std::string sign = std::signbit(v) ? "-" : "";
  const std::string word = sign + "Infinity";
  if (word.size() <= static_cast<std::size_t>(width)) return right_justified(word, width);
  return right_justified(sign + "Inf", width);
}

// Drops the 0 before the point when the form is one character too long with it.
std::string fitted(std::string form, int width) {
  const std::size_t at = form[0] == '-' ? 1 : 0;
  if (form.size() == static_cast<std::size_t>(width) + 1 && form.compare(at, 2, "0.") == 0) {
    form.erase(at, 1);
  }
  return right_justified(form, width);
}

std::string fixed(double v, int width, int decimals) {
  std::vector<char> text(1500);
  std::snprintf(text.data(), text.size(), "%.*f", decimals, v);
  std::string form = text.data();
  if (decimals == 0) form += '.';
  return fitted(form, width);
}

std::string exponent(double v, int width, int digits) {
  std::vector<char> text(1500);
  std::snprintf(text.data(), text.size(), "%.*e", digits - 1, v);
  // printf's d.ddde±x is 0.dddd with the exponent one higher (a zero keeps exponent 0).
  const char* e = std::strchr(text.data(), 'e');
  std::string mantissa;
  for (const char* p = text.data(); p != e; ++p) {
    if (*p >= '0' && *p <= '9') mantissa += *p;
  }
  const int power = v == 0 ? 0 : std::atoi(e + 1) + 1;
  char power_text[16];
  std::snprintf(power_text, sizeof power_text, std::abs(power) > 99 ? "%+04d" : "E%+03d", power);
  return fitted(std::string(std::signbit(v) ? "-" : "") + "0." + mantissa + power_text, width);
}

std::string integer(std::int32_t v, int width, int min_digits) {
  const long long magnitude = std::llabs(static_cast<long long>(v));
  std::string digits = std::to_string(magnitude);
  if (digits.size() < static_cast<std::size_t>(min_digits)) {
    digits.insert(0, static_cast<std::size_t>(min_digits) - digits.size(), '0');
  }
  return right_justified((v < 0 ? "-" : "") + digits, width);
}

}  // namespace

std::string reference_field(const io::Descriptor& d, const io::Item& item) {
  using Kind = io::Descriptor::Kind;
  switch (d.kind) {
    case Kind::text:
      return std::string(item.text);
    case Kind::integer:
      return integer(item.integer, d.width, d.digits);
    case Kind::fixed:
      if (!std::isfinite(item.real)) return special(item.real, d.width);
      return fixed(item.real, d.width, d.digits);
    case Kind::exponent:
      if (!std::isfinite(item.real)) return special(item.real, d.width);
      return exponent(item.real, d.width, d.digits);
    case Kind::skip:
      break;
  }
  return std::string(static_cast<std::size_t>(d.width), ' ');
}

std::string reference_records(const io::Format& format, std::span<const io::Item> items) {
  const auto descriptors = format.descriptors();
  std::string out;
  std::string pending_blanks;  // an nX is written only when a field follows it in its record
  std::size_t next = 0;
  for (const io::Item& item : items) {
    for (;;) {
      if (next == descriptors.size()) {
        out += '\n';
        pending_blanks.clear();
        next = format.repeat_start();
      }
      const io::Descriptor& d = descriptors[next++];
      if (d.is_data()) break;
      pending_blanks += reference_field(d, item);
    }
    out += pending_blanks;
    pending_blanks.clear();
    out += reference_field(descriptors[next - 1], item);
  }
  return out + '\n';
}

}  // namespace hydrokit::fuzz
