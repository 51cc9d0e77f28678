// SPDX-License-Identifier: MIT
// Differential fuzzing of the digits of fixed, exponent and integer fields against snprintf's
// exact rounding, over any double (and, one time in four, a value with a handful of decimal
// digits), width and precision a field takes; and of whole records under constant layouts, the
// way the programs write them, where the compiler folds each field's width and decimals into its
// own code.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <hydrokit/io/record_writer.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_writer.h"

namespace {

// Mostly the widths and precisions of real reports, sometimes anything up to a field's bound.
int size_from(std::uint8_t small, std::uint8_t large, int least) {
  if (large < 224) return least + small % 40;
  return least + (small << 8 | large) % (1001 - least);
}

// A value of the size reports hold, with a handful of decimal digits, from the bits of `any`: the
// values that the writer lays out from integer digits.
double everyday(double any) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(any);
  static constexpr double scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double v = static_cast<double>(bits % 20000001) / scales[(bits >> 40) % 10];
  return bits >> 63 ? -v : v;
}

// The fields of the programs' records and the narrow ones where a leading 0 goes or asterisks
// come: one layout, its widths and decimals known at compile time.
constexpr hydrokit::io::Layout constant_line{
    hydrokit::io::IntegerField{4},      hydrokit::io::IntegerField{3, 3},
    hydrokit::io::FixedField{9, 6},     hydrokit::io::Blanks{1},
    hydrokit::io::FixedField{13, 6},    hydrokit::io::FixedField{5, 1},
    hydrokit::io::FixedField{8, 1},     hydrokit::io::FixedField{11, 3},
    hydrokit::io::FixedField{4, 2},     hydrokit::io::FixedField{3, 2},
    hydrokit::io::ExponentField{15, 8}, hydrokit::io::ExponentField{20, 12}};

// A record of constant_line against the fields written one by one by the reference.
void check_constant_line(std::int32_t integer, const double (&v)[9]) {
  using hydrokit::fuzz::reference_field;
  const std::string got = hydrokit::io::record_text(constant_line, integer, integer, v[0], v[1],
                                                    v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  const std::string want = reference_field(hydrokit::io::IntegerField{4}, integer) +
                           reference_field(hydrokit::io::IntegerField{3, 3}, integer) +
                           reference_field(hydrokit::io::FixedField{9, 6}, v[0]) + " " +
                           reference_field(hydrokit::io::FixedField{13, 6}, v[1]) +
                           reference_field(hydrokit::io::FixedField{5, 1}, v[2]) +
                           reference_field(hydrokit::io::FixedField{8, 1}, v[3]) +
                           reference_field(hydrokit::io::FixedField{11, 3}, v[4]) +
                           reference_field(hydrokit::io::FixedField{4, 2}, v[5]) +
                           reference_field(hydrokit::io::FixedField{3, 2}, v[6]) +
                           reference_field(hydrokit::io::ExponentField{15, 8}, v[7]) +
                           reference_field(hydrokit::io::ExponentField{20, 12}, v[8]) + "\n";
  if (got != want) {
    std::string values = std::to_string(integer);
    for (const double x : v) {
      char bits[32];
      std::snprintf(bits, sizeof bits, " %a", x);
      values += bits;
    }
    hydrokit::fuzz::mismatch("record of the constant layout of" + values + ": wrote \"" + got +
                             "\", expected \"" + want + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hydrokit::fuzz::Bytes bytes(data, size);
  while (!bytes.empty()) {
    const std::uint8_t op = bytes.byte();
    const std::uint8_t kind = op % 3;
    const std::uint8_t w0 = bytes.byte(), w1 = bytes.byte(), d0 = bytes.byte(), d1 = bytes.byte();
    double value = bytes.real();
    if (op / 3 % 4 == 0) value = everyday(value);
    const int width = size_from(w0, w1, 1);
    if (op >= 240) {
      // A record of the constant layout, its values everyday or any, from the next bytes.
      double v[9];
      for (double& x : v) {
        x = bytes.real();
        if (bytes.byte() % 2 == 0) x = everyday(x);
      }
      check_constant_line(static_cast<std::int32_t>(bytes.u64()), v);
      continue;
    }
    std::string field, got, want;
    char out[1100];
    if (kind == 2) {
      const hydrokit::io::IntegerField f{width, 1 + size_from(d0, d1, 0) % width};
      const auto integer = static_cast<std::int32_t>(bytes.u64());
      got.assign(out, hydrokit::io::write_field(out, f, integer));
      want = hydrokit::fuzz::reference_field(f, integer);
      field = "integer field of width " + std::to_string(width) + ", at least " +
              std::to_string(f.least_digits) + " digits, of " + std::to_string(integer);
    } else if (kind == 0) {
      const hydrokit::io::FixedField f{width, size_from(d0, d1, 0)};
      got.assign(out, hydrokit::io::write_field(out, f, value));
      want = hydrokit::fuzz::reference_field(f, value);
      field = "fixed field of width " + std::to_string(width) + " with " +
              std::to_string(f.decimals) + " decimals";
    } else {
      const hydrokit::io::ExponentField f{width, size_from(d0, d1, 1)};
      got.assign(out, hydrokit::io::write_field(out, f, value));
      want = hydrokit::fuzz::reference_field(f, value);
      field = "exponent field of width " + std::to_string(width) + " with " +
              std::to_string(f.digits) + " digits";
    }
    if (got != want) {
      char bits[32];
      std::snprintf(bits, sizeof bits, "%a", value);
      hydrokit::fuzz::mismatch(field + " of " + bits + ": wrote \"" + got + "\", expected \"" +
                               want + "\"");
    }
  }
  return 0;
}
