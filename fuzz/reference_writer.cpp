// SPDX-License-Identifier: MIT
#include "fuzz/reference_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace hydrokit::fuzz {
namespace {

// A form too long for its field becomes asterisks across the whole width: 1234 in width 3 gives
// "***".
std::string right_justified(const std::string& form, int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (form.size() > w) return std::string(w, '*');
  return std::string(w - form.size(), ' ') + form;
}

// NaN; Infinity, or Inf when the field is too short for the whole word.
std::string special(double v, int width) {
  // Tested before the sign is taken, so a NaN with its sign bit set prints without a minus.
  if (std::isnan(v)) return right_justified("NaN", width);
  const std::string sign = std::signbit(v) ? "-" : "";
  const std::string word = sign + "Infinity";
  // The sign counts towards the width: "-Infinity" needs nine columns, so width 8 gets "-Inf"
  // after four blanks.
  if (word.size() <= static_cast<std::size_t>(width)) return right_justified(word, width);
  return right_justified(sign + "Inf", width);
}

// Drops the 0 before the point when the form is one character too long with it.
std::string fitted(std::string form, int width) {
  const std::size_t at = form[0] == '-' ? 1 : 0;
  // In width 4, "-0.50" becomes "-.50". A form two or more characters too long keeps its zero and
  // ends as asterisks.
  if (form.size() == static_cast<std::size_t>(width) + 1 && form.compare(at, 2, "0.") == 0) {
    form.erase(at, 1);
  }
  return right_justified(form, width);
}

std::string fixed(double v, int width, int decimals) {
  std::vector<char> text(1500);
  std::snprintf(text.data(), text.size(), "%.*f", decimals, v);
  std::string form = text.data();
  // With no decimals printf leaves out the point, which the field still shows: 3 becomes "3.".
  if (decimals == 0) form += '.';
  return fitted(form, width);
}

std::string exponent(double v, int width, int digits) {
  std::vector<char> text(1500);
  // %e puts one digit before the point, hence one fewer decimal than the digits wanted.
  std::snprintf(text.data(), text.size(), "%.*e", digits - 1, v);
  // printf's d.ddde±x is 0.dddd with the exponent one higher (a zero keeps exponent 0).
  const char* e = std::strchr(text.data(), 'e');
  std::string mantissa;
  for (const char* p = text.data(); p != e; ++p) {
    if (*p >= '0' && *p <= '9') mantissa += *p;
  }
  // For 1250 with three digits, printf gives 1.25e+03; the mantissa becomes 125 and the power 4,
  // hence 0.125E+04.
  const int power = v == 0 ? 0 : std::atoi(e + 1) + 1;
  char power_text[16];
  // A three-digit power drops the letter E, so "+100" takes the same four columns as "E+99".
  std::snprintf(power_text, sizeof power_text, std::abs(power) > 99 ? "%+04d" : "E%+03d", power);
  return fitted(std::string(std::signbit(v) ? "-" : "") + "0." + mantissa + power_text, width);
}

std::string integer(std::int32_t v, int width, int min_digits) {
  // Widened first because the magnitude of the lowest 32-bit integer, 2147483648, does not fit in
  // 32 bits.
  const long long magnitude = std::llabs(static_cast<long long>(v));
  std::string digits = std::to_string(magnitude);
  if (digits.size() < static_cast<std::size_t>(min_digits)) {
    // The zeros go in before the sign, so -7 with three digits becomes "-007".
    digits.insert(0, static_cast<std::size_t>(min_digits) - digits.size(), '0');
  }
  return right_justified((v < 0 ? "-" : "") + digits, width);
}

}  // namespace

std::string reference_field(const io::IntegerField& field, std::int32_t value) {
  return integer(value, field.width, field.least_digits);
}

std::string reference_field(const io::FixedField& field, double value) {
  // Infinities and NaNs must leave here, since printf would spell them its own way.
  if (!std::isfinite(value)) return special(value, field.width);
  return fixed(value, field.width, field.decimals);
}

std::string reference_field(const io::ExponentField& field, double value) {
  if (!std::isfinite(value)) return special(value, field.width);
  return exponent(value, field.width, field.digits);
}

}  // namespace hydrokit::fuzz
