// SPDX-License-Identifier: MIT
// The tight floor of linfit: decimals read by the exact integer fast path (the digits as an
// integer divided by a power of ten, from_chars for anything else), the routine called once,
// the listing written with integer formatting of its exactly rounded fixed-point digits; the
// report of linfit, for parameter.txt holding 0, on well-formed input.
#include <cstdint>
#include <string>
#include <vector>

#include <hydrokit/linfit/linfit.h>

#include "bench/floor.h"

int main() {
  const floor_bench::Input input(0);
  floor_bench::Numbers in(input.text());
  const std::int32_t n = in.integer();
  in.rest_of_line();
  std::vector<double> x, y;
  x.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  y.reserve(x.capacity());
  for (std::int32_t i = 0; i < n; ++i) {
    x.push_back(in.decimal());
    y.push_back(in.decimal());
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
  out.reserve(floor_bench::piece + 64);
  for (std::size_t k = 0; k < x.size(); ++k) {
    floor_bench::put_integer(out, static_cast<std::int32_t>(x[k]), 6);
    floor_bench::put_fixed_exact(out, y[k], 3, 11);
    floor_bench::put_fixed_exact(out, hydrokit::linfit::fitted(line, x[k]), 3, 11);
    floor_bench::put_fixed_exact(out, hydrokit::linfit::residual(line, x[k], y[k]), 3, 11);
    out += '\n';
    floor_bench::write_when_full(out);
  }
  floor_bench::write_all(out);
}
