// SPDX-License-Identifier: MIT
// The refet routines one call a line, for the Python module's bit-for-bit tests: each line of
// standard input names a routine and its arguments (shortest round-trip decimals), each line of
// output is its result. Lines "fao56_hourly ..." and "asce_hourly ..." are hours of one series,
// run through the span form after the last line, their results then in order.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

namespace {

using namespace hydrokit::refet;

void print(double value) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::fwrite(text, 1, static_cast<std::size_t>(end - text), stdout);
  std::fputc('\n', stdout);
}

double number(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

int main() {
  // The hourly series: night value, surface, clear sky, then the ten inputs of each hour.
  std::vector<std::vector<double>> hours(10);
  double night = 0, surface = -1, clear = 0;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string name, word;
    in >> name;
    std::vector<double> a;
    while (in >> word) a.push_back(number(word));
    if (name == "fao56_daily") {
      print(fao56_daily(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
    } else if (name == "asce_daily") {
      print(asce_daily(a[0] == 0 ? Surface::short_crop : Surface::tall_crop, a[2], a[3], a[4], a[5],
                       a[6], a[7], a[8], a[9],
                       a[1] == 0 ? ClearSky::pressure_and_water : ClearSky::elevation));
    } else if (name == "hargreaves_samani") {
      print(hargreaves_samani(a[0], a[1], a[2], a[3]));
    } else if (name == "priestley_taylor") {
      print(priestley_taylor(a[0], a[1], a[2], a[3], a[4], a[5], a[6]));
    } else if (name == "makkink") {
      print(makkink(a[0], a[1], a[2], a[3]));
    } else if (name == "oudin") {
      print(oudin(a[0], a[1], a[2]));
    } else if (name == "hamon") {
      print(hamon(a[0], a[1], a[2]));
    } else if (name == "extraterrestrial_radiation") {
      print(extraterrestrial_radiation(a[0], a[1]));
    } else if (name == "actual_vapour_pressure_from_rh") {
      print(actual_vapour_pressure_from_rh(a[0], a[1], a[2], a[3]));
    } else if (name == "fao56_hourly" || name == "asce_hourly") {
      surface = name == "fao56_hourly" ? -1 : a[0];
      clear = a[1];
      night = a[2];
      for (std::size_t k = 0; k < 10; ++k) hours[k].push_back(a[3 + k]);
    }
  }
  if (!hours[0].empty()) {
    std::vector<double> out(hours[0].size());
    auto h = [&](std::size_t k) { return std::span<const double>(hours[k]); };
    if (surface < 0) {
      fao56_hourly(h(0), h(1), h(2), h(3), h(4), h(5), h(6), h(7), h(8), h(9), night, out);
    } else {
      asce_hourly(surface == 0 ? Surface::short_crop : Surface::tall_crop, h(0), h(1), h(2), h(3),
                  h(4), h(5), h(6), h(7), h(8), h(9), night, out,
                  clear == 0 ? ClearSky::pressure_and_water : ClearSky::elevation);
    }
    for (double v : out) print(v);
  }
  return 0;
}
