// SPDX-License-Identifier: MIT
// The vector kernels of sin, cos, tan and acos against the scalar functions, bit for bit, on
// every instruction set this machine has: the hard cases (which the lanes leave to the scalar
// path), special values, arguments next to multiples of pi/2 and random ones over the ranges the
// routines use and over the whole domain; every length around the vector widths, in place and
// not; and the floating-point flags, which must be the scalar functions'.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/math/functions.h>

#include "trig_hard_cases.h"
#include "trig_kernels.h"

namespace hydrokit::math::testing {
namespace {

namespace kernels = hydrokit::math::detail;

using Array = void (*)(const double*, double*, std::size_t);

struct Function {
  const char* name;
  double (*scalar)(double);
  std::span<const double> hard_cases;
};

const Function functions[] = {
    {"sin", math::sin, sin_hard_cases},
    {"cos", math::cos, cos_hard_cases},
    {"tan", math::tan, tan_hard_cases},
    {"acos", math::acos, acos_hard_cases},
};

struct Path {
  std::string name;
  Array arrays[4];  // in the order of functions
};

std::vector<Path> supported_paths() {
  std::vector<Path> paths;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) {
    paths.push_back(
        {"avx512",
         {kernels::sin_avx512, kernels::cos_avx512, kernels::tan_avx512, kernels::acos_avx512}});
  }
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    paths.push_back(
        {"avx2", {kernels::sin_avx2, kernels::cos_avx2, kernels::tan_avx2, kernels::acos_avx2}});
  }
#endif
  return paths;
}

std::uint64_t sample_count(std::uint64_t full) {
  if (const char* text = std::getenv("HYDROKIT_MATH_SAMPLES")) {
    return std::strtoull(text, nullptr, 10);
  }
#if defined(__SANITIZE_ADDRESS__)
  return full / 100;
#else
  return full;
#endif
}

std::string bits_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The first index where the array form differs from the scalar function, described.
std::string first_difference(Array array, const Function& f, std::span<const double> x) {
  std::vector<double> y(x.size());
  array(x.data(), y.data(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double want = f.scalar(x[i]);
    if (!same_bits(y[i], want)) {
      return std::string(f.name) + "(" + bits_text(x[i]) + ") = " + bits_text(y[i]) + ", scalar " +
             bits_text(want);
    }
  }
  return "";
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Special values, the thresholds of each shortcut and of the fast range, subnormals.
std::vector<double> special_values() {
  std::vector<double> v = {0.0,       inf,       nan,     std::numeric_limits<double>::max(),
                           0x1p-1074, 0x1p-1022, 1e-300,  1.0,
                           0.5,       0x1p20,    0x1p-26, 0x1p-27,
                           0x1p-30};
  for (const double edge : {1.0, 0.5, 0x1p20, 0x1p-26, 0x1p-27}) {
    v.push_back(std::nextafter(edge, 0.0));
    v.push_back(std::nextafter(edge, inf));
  }
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

// The doubles nearest k pi/2 (and their neighbours), where the reduction cancels most.
std::vector<double> next_to_multiples_of_half_pi() {
  std::vector<double> v;
  for (int k = 1; k <= 2000; ++k) {
    const double x = k * 1.5707963267948966;
    for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, inf)}) {
      v.push_back(y);
      v.push_back(-y);
    }
  }
  return v;
}

// Every binade of both signs equally likely, subnormals included.
double log_uniform(std::mt19937_64& random) {
  const auto exponent = std::uniform_int_distribution<int>(-1074, 1023)(random);
  const std::uint64_t bits = random();
  const double x = std::ldexp(1 + static_cast<double>(bits >> 12) * 0x1p-52, exponent);
  return (bits & 1) != 0 ? -x : x;
}

// The ranges the routines use (declinations, latitudes, hour angles, a few turns; acos's
// arguments and those next to +-1), and the whole domain, shuffled together so that each vector
// mixes lanes of every kind.
std::vector<double> random_arguments(bool for_acos, std::uint64_t count) {
  std::mt19937_64 random(for_acos ? 21 : 22);
  std::vector<double> v(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto u = [&](double lo, double hi) {
      return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    switch (i % 5) {
      case 0:
        v[i] = for_acos ? u(-1, 1) : u(-0.41, 0.41);
        break;
      case 1:
        v[i] = for_acos ? 1 - std::ldexp(u(0.5, 1), -static_cast<int>(random() % 54))
                        : u(-1.5708, 1.5708);
        break;
      case 2:
        v[i] = for_acos ? -1 + std::ldexp(u(0.5, 1), -static_cast<int>(random() % 54))
                        : u(0, 3.141592653589793);
        break;
      case 3:
        v[i] = for_acos ? u(-0.5, 0.5) : u(-40, 40);
        break;
      default:
        v[i] = log_uniform(random);
    }
  }
  std::shuffle(v.begin(), v.end(), random);
  return v;
}

class TrigArrays : public ::testing::TestWithParam<Path> {};

TEST_P(TrigArrays, SameBitsAsTheScalarFunctions) {
  const std::vector<double> special = special_values();
  const std::vector<double> near_half_pi = next_to_multiples_of_half_pi();
  for (int f = 0; f < 4; ++f) {
    const Function& function = functions[f];
    const Array array = GetParam().arrays[f];
    EXPECT_EQ(first_difference(array, function, function.hard_cases), "");
    EXPECT_EQ(first_difference(array, function, special), "");
    if (f < 3) {
      EXPECT_EQ(first_difference(array, function, near_half_pi), "");
    }
    EXPECT_EQ(first_difference(array, function, random_arguments(f == 3, sample_count(1000000))),
              "");
  }
}

// Every length up to a few vectors, from every offset, into another array and in place: the
// last few arguments are padded, and a lane left to the scalar function must read its own
// argument even where the result has overwritten it.
TEST_P(TrigArrays, EveryLengthAndInPlace) {
  std::vector<double> x = random_arguments(false, 64);
  x[3] = 0x1p30;  // left to the scalar function
  x[17] = nan;
  std::vector<double> acos_x = random_arguments(true, 64);
  acos_x[5] = 1;
  acos_x[20] = 2;
  for (int f = 0; f < 4; ++f) {
    const Function& function = functions[f];
    const Array array = GetParam().arrays[f];
    const std::vector<double>& source = f == 3 ? acos_x : x;
    for (std::size_t offset = 0; offset < 8; ++offset) {
      for (std::size_t n = 0; offset + n <= 40; ++n) {
        std::vector<double> y(n + 1, -7.0);
        array(source.data() + offset, y.data(), n);
        std::vector<double> in_place(source.begin() + offset, source.begin() + offset + n);
        array(in_place.data(), in_place.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
          const double want = function.scalar(source[offset + i]);
          ASSERT_TRUE(same_bits(y[i], want) && same_bits(in_place[i], want))
              << function.name << " offset " << offset << " length " << n << " index " << i;
        }
        ASSERT_TRUE(same_bits(y[n], -7.0)) << function.name << ": wrote past the end";
      }
    }
  }
}

// The floating-point flags after a mix of special and ordinary arguments are those the scalar
// functions raise on them: no harmless padding or replaced lane adds one.
TEST_P(TrigArrays, RaiseTheScalarFunctionsFlags) {
  std::vector<double> x = special_values();
  const std::vector<double> more = random_arguments(false, 100);
  x.insert(x.end(), more.begin(), more.end());
  std::vector<double> y(x.size());
  for (int f = 0; f < 4; ++f) {
    for (const double v : x) {
      fp::clear_flags();
      functions[f].scalar(v);
      const unsigned want = fp::raised_flags();
      fp::clear_flags();
      GetParam().arrays[f](&v, y.data(), 1);
      EXPECT_EQ(fp::raised_flags(), want) << functions[f].name << "(" << bits_text(v) << ")";
    }
    unsigned want = 0;
    fp::clear_flags();
    for (const double v : x) functions[f].scalar(v);
    want = fp::raised_flags();
    fp::clear_flags();
    GetParam().arrays[f](x.data(), y.data(), x.size());
    EXPECT_EQ(fp::raised_flags(), want) << functions[f].name;
  }
  fp::clear_flags();
}

INSTANTIATE_TEST_SUITE_P(Paths, TrigArrays, ::testing::ValuesIn(supported_paths()),
                         [](const ::testing::TestParamInfo<Path>& path) {
                           return path.param.name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TrigArrays);

}  // namespace
}  // namespace hydrokit::math::testing
