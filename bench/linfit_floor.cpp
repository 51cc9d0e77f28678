// SPDX-License-Identifier: MIT
// The tight floor of linfit: decimals read by the exact integer fast path (the digits as an
// integer divided by a power of ten, from_chars for anything else), the routine called once,
// the listing written with integer formatting of its exactly rounded fixed-point digits; the
// report of linfit, for parameter.txt holding 0, on well-formed input.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <hydrokit/linfit/linfit.h>

#include "bench/floor.h"

namespace {

__extension__ typedef unsigned __int128 uint128;

double tight_real(std::string_view t) {
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
  std::uint64_t w = 0;
  int digits = 0, scale = -1;
  for (; i < t.size(); ++i) {
    if (t[i] == '.' && scale < 0) {
      scale = 0;
    } else if (t[i] >= '0' && t[i] <= '9' && digits < 19) {
      w = w * 10 + static_cast<std::uint64_t>(t[i] - '0');
      ++digits;
      if (scale >= 0) ++scale;
    } else {
      break;
    }
  }
  if (i != t.size() || w > (std::uint64_t{1} << 53) || scale > 22) {
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  }
  const double v = static_cast<double>(w) / powers[scale < 0 ? 0 : scale];
  return t[0] == '-' ? -v : v;
}

// F11.3 from the exact value m / 2^s: round(m · 1000 / 2^s) half to even, in 128 bits.
void put_f11_3(std::string& out, double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (biased == 0x7ff || biased >= 1075) return floor_bench::put_fixed(out, v, 3, 11);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (biased ? 1ull << 52 : 0);
  const int shift = biased ? 1075 - biased : 1074;
  std::uint64_t q = 0;
  if (shift < 128) {
    const uint128 scaled = static_cast<uint128>(m) * 1000;
    uint128 quotient = scaled >> shift;
    if (shift > 0) {
      const uint128 rest = scaled & ((static_cast<uint128>(1) << shift) - 1);
      const uint128 half = static_cast<uint128>(1) << (shift - 1);
      if (rest > half || (rest == half && (quotient & 1))) ++quotient;
    }
    if (quotient >> 40) return floor_bench::put_fixed(out, v, 3, 11);
    q = static_cast<std::uint64_t>(quotient);
  }
  char form[24], *p = form + sizeof form;
  for (int k = 0; k < 3; ++k, q /= 10) *--p = static_cast<char>('0' + q % 10);
  *--p = '.';
  do *--p = static_cast<char>('0' + q % 10);
  while (q /= 10);
  if (bits >> 63) *--p = '-';
  floor_bench::put_field(out, {p, static_cast<std::size_t>(form + sizeof form - p)}, 11);
}

}  // namespace

int main() {
  const std::string input = floor_bench::read_all(0);
  floor_bench::Numbers in(input);
  const std::int32_t n = in.integer();
  in.rest_of_line();
  std::vector<double> x, y;
  x.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  y.reserve(x.capacity());
  for (std::int32_t i = 0; i < n; ++i) {
    x.push_back(tight_real(in.token()));
    y.push_back(tight_real(in.token()));
    in.rest_of_line();
  }
  const hydrokit::linfit::LineFit line = hydrokit::linfit::linfit(x, y);
  std::string out = "# Y = a + b * X\n";
  const char* const labels[] = {"# a   : ", "# b   : ", "# da  : ", "# db  : ", "# r^2 : "};
  const double results[] = {line.a, line.b, line.da, line.db, line.r2};
  for (int k = 0; k < 5; ++k) {
    out += labels[k];
    floor_bench::put_exponent(out, results[k], 8, 15);
    out += '\n';
  }
  for (const auto& [label, value] : {std::pair{"# n   : ", n}, {"# n1  : ", 1}, {"# n2  : ", n}}) {
    out += label;
    floor_bench::put_integer(out, value, 7);
    out += '\n';
  }
  out.reserve(out.size() + x.size() * 40);
  for (std::size_t k = 0; k < x.size(); ++k) {
    floor_bench::put_integer(out, static_cast<std::int32_t>(x[k]), 6);
    put_f11_3(out, y[k]);
    put_f11_3(out, hydrokit::linfit::fitted(line, x[k]));
    put_f11_3(out, hydrokit::linfit::residual(line, x[k], y[k]));
    out += '\n';
  }
  floor_bench::write_all(out);
}
