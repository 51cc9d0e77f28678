// SPDX-License-Identifier: MIT
// The C++ routines called one value at a time, for the Python tests to compare the module with
// bit for bit. Each line of standard input is a routine's name and its arguments (reals as
// hexadecimal floating-point, integers in decimal); each line of output is its result, a real
// in hexadecimal floating-point, an integer in decimal.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/penman/formulas.h>

namespace {

namespace pm = hydrokit::penman;

double real() {
  double v = 0;
  if (std::scanf("%la", &v) != 1) throw std::string("a real");
  return v;
}

std::int32_t integer() {
  std::int32_t v = 0;
  if (std::scanf("%" SCNd32, &v) != 1) throw std::string("an integer");
  return v;
}

double evaluate(const std::string& name) {
  if (name == "es") return pm::es(real());
  if (name == "de") return pm::de(real());
  if (name == "l") return pm::l(real());
  if (name == "doda") return pm::doda(integer());
  if (name == "d") return pm::d(integer());
  if (name == "ea") {
    const double t = real();
    return pm::ea(t, real());
  }
  if (name == "f") {
    const double u = real();
    return pm::f(u, real());
  }
  if (name == "omega" || name == "np" || name == "qa") {
    const std::int32_t j = integer();
    const double phi = real();
    return name == "omega" ? pm::omega(j, phi) : name == "np" ? pm::np(j, phi) : pm::qa(j, phi);
  }
  if (name == "s") {
    const std::int32_t j = integer();
    const double albedo = real(), phi = real(), t = real(), rh = real();
    return pm::s(j, albedo, phi, t, rh, real());
  }
  if (name == "et") {
    const double albedo = real(), phi = real(), z = real();
    const std::int32_t year = integer(), month = integer(), day = integer();
    const double t = real(), rh = real(), n = real();
    return pm::et(albedo, phi, z, year, month, day, t, rh, n, real());
  }
  throw "the routine " + name;
}

}  // namespace

int main() {
  char name[16];
  try {
    while (std::scanf("%15s", name) == 1) {
      if (std::strcmp(name, "doy") == 0) {
        const std::int32_t year = integer(), month = integer();
        std::printf("%" PRId32 "\n", hydrokit::calendar::doy(year, month, integer()));
      } else {
        std::printf("%a\n", evaluate(name));
      }
    }
  } catch (const std::string& what) {
    std::fprintf(stderr, "hydrokit_python_reference: expected %s\n", what.c_str());
    return 1;
  }
  return 0;
}
