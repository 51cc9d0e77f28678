// SPDX-License-Identifier: MIT
// The tight floor of linfit: decimals read by the exact integer fast path (the digits as an
// integer divided by a power of ten, from_chars for anything else), the routine called once,
// the listing a record at a time in one buffer, blanks by fixed-width stores and the digits
// from exact integers by pairs; the report of linfit, for parameter.txt holding 0, on
// well-formed input.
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
  std::string head = "# Y = a + b * X\n";
  const char* const labels[] = {"# a   : ", "# b   : ", "# da  : ", "# db  : ", "# r^2 : "};
  const double results[] = {line.a, line.b, line.da, line.db, line.r2};
  for (int k = 0; k < 5; ++k) {
    head += labels[k];
    floor_bench::put_exponent(head, results[k], 8, 15);
    head += '\n';
  }
  for (const auto& [label, value] : {std::pair{"# n   : ", n}, {"# n1  : ", 1}, {"# n2  : ", n}}) {
    head += label;
    floor_bench::put_integer(head, value, 7);
    head += '\n';
  }
  floor_bench::Output out;
  out.append(head);
  // The truncated abscissa I6, then the observed, fitted and residual values F11.3.
  for (std::size_t k = 0; k < x.size(); ++k) {
    char* const r = out.room();
    floor_bench::blank(r, 39);
    floor_bench::integer_field<6>(r, static_cast<std::int32_t>(x[k]));
    floor_bench::fixed_field<11, 3>(r + 6, y[k]);
    floor_bench::fixed_field<11, 3>(r + 17, hydrokit::linfit::fitted(line, x[k]));
    floor_bench::fixed_field<11, 3>(r + 28, hydrokit::linfit::residual(line, x[k], y[k]));
    r[39] = '\n';
    out.done(r + 40);
  }
}
