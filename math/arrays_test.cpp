// SPDX-License-Identifier: MIT
// The arrays' functions give every element the scalar function's bits, on every set of kernels
// this processor can run (the others are skipped, and say so): on the hard cases for correct
// rounding, the special values and the ends of the ranges, and random arguments over the whole
// domain and the routines' ranges, in arrays whose length leaves a partial vector, in place too.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/math/arrays.h>
#include <hydrokit/math/functions.h>

#include "array_kernels.h"
#include "exp_log_hard_cases.h"
#include "test_draws.h"
#include "trig_hard_cases.h"

// The vector kernels' source once more, over eight lanes of GCC's generic vectors with the
// operations the extension lacks done lane by lane: the eight-lane logic of the AVX-512 kernels
// (tails, lanes handed to the scalar path) on any processor, this one included, which may lack
// AVX-512 and so cannot run them.
namespace hydrokit::math::detail {
namespace {

struct Lanes {
  using V = double __attribute__((vector_size(64)));
  using I = std::int64_t __attribute__((vector_size(64)));
  static constexpr std::size_t count = 8;
  static V load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
  static V multiply_subtract(V a, V b, V c) {
    V r;
    for (std::size_t l = 0; l < count; ++l) r[l] = std::fma(a[l], b[l], -c[l]);
    return r;
  }
  static V gather(const double* base, I index) {
    V r;
    for (std::size_t l = 0; l < count; ++l) r[l] = base[index[l]];
    return r;
  }
  template <class Mask>
  static bool all(Mask m) {
    for (std::size_t l = 0; l < count; ++l) {
      if (!m[l]) return false;
    }
    return true;
  }
};

}  // namespace
}  // namespace hydrokit::math::detail

#include "exp_log_lanes.h"
#include "trig_lanes.h"

// The same for the trigonometric kernels, whose lanes take their operations from a type: eight
// generic lanes, two of them side by side as the AVX-512 unit has them, every comparison quiet
// as the hardware's.
namespace hydrokit::math::detail {
namespace {

struct TrigGeneric8 {
  using V = double __attribute__((vector_size(64)));
  using M = std::int64_t __attribute__((vector_size(64)));  // all ones or all zeros
  static constexpr int width = 8;

  template <class F>
  static V each(F f) {
    V r;
    for (int l = 0; l < width; ++l) r[l] = f(l);
    return r;
  }
  template <class F>
  static M where(F f) {
    M r;
    for (int l = 0; l < width; ++l) r[l] = f(l) ? -1 : 0;
    return r;
  }
  static M as_int(V a) { return reinterpret_cast<M>(a); }
  static V as_double(M a) { return reinterpret_cast<V>(a); }

  static V set(double v) {
    return each([&](int) { return v; });
  }
  static V load(const double* p) {
    return each([&](int l) { return p[l]; });
  }
  static void store(double* p, V v) {
    for (int l = 0; l < width; ++l) p[l] = v[l];
  }
  static V fma(V a, V b, V c) {
    return each([&](int l) { return std::fma(a[l], b[l], c[l]); });
  }
  static V floor(V a) {
    return each([&](int l) { return std::floor(a[l]); });
  }
  static V sqrt(V a) {
    return each([&](int l) { return std::sqrt(a[l]); });
  }
  static V abs(V a) { return as_double(as_int(a) & INT64_MAX); }
  static V sign(V a) { return as_double(as_int(a) & INT64_MIN); }
  static V flip(V a, V sign) { return as_double(as_int(a) ^ as_int(sign)); }
  static M lt(V a, V b) {
    return where([&](int l) { return std::isless(a[l], b[l]); });
  }
  static M le(V a, V b) {
    return where([&](int l) { return std::islessequal(a[l], b[l]); });
  }
  static M ge(V a, V b) {
    return where([&](int l) { return std::isgreaterequal(a[l], b[l]); });
  }
  static M eq(V a, V b) {
    return where(
        [&](int l) { return !std::islessgreater(a[l], b[l]) && !std::isunordered(a[l], b[l]); });
  }
  static M both(M a, M b) { return a & b; }
  static M either(M a, M b) { return a | b; }
  static M but_not(M a, M b) { return a & ~b; }
  static M all() { return ~M{}; }
  static V select(M m, V a, V b) { return as_double((as_int(a) & m) | (as_int(b) & ~m)); }
  static unsigned bits(M m) {
    unsigned b = 0;
    for (int l = 0; l < width; ++l) b |= m[l] != 0 ? 1u << l : 0u;
    return b;
  }
  static V ulp(V a) {
    return as_double((as_int(a) & 0x7ff0000000000000) - (std::int64_t{52} << 52));
  }
  static M mantissa_zero(V a) { return (as_int(a) & 0xfffffffffffff) == 0; }
  static void rows(const double (*table)[4], V index, V* out) {
    for (int c = 0; c < 4; ++c) {
      out[c] = each([&](int l) { return table[static_cast<int>(index[l])][c]; });
    }
  }
};

using TrigGeneric = TrigLanes<Twice<TrigGeneric8>>;

}  // namespace
}  // namespace hydrokit::math::detail

namespace hydrokit::math::testing {
namespace {

using detail::ArrayKernels;

constexpr ArrayKernels generic{"generic8",
                               detail::lanes::exp_array,
                               detail::lanes::log_array,
                               detail::lanes::exp10_array,
                               detail::lanes::pow_array,
                               detail::TrigGeneric::sin_array,
                               detail::TrigGeneric::cos_array,
                               detail::TrigGeneric::tan_array,
                               detail::TrigGeneric::acos_array};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double smallest = std::numeric_limits<double>::denorm_min();
constexpr double least_normal = std::numeric_limits<double>::min();
constexpr double largest = std::numeric_limits<double>::max();

// Special values and the ends of every function's ranges: overflow and underflow of exp and
// exp10, the subnormal results, the edges of the kernels' own ranges.
const std::vector<double> special = {
    0.0, -0.0, inf, -inf, nan, -nan, smallest, -smallest, least_normal, -least_normal,
    0x1.ffffffffffffep-1023, largest, -largest, 1.0, -1.0, 2.0, 0.5, 10.0, 0x1.0000000000001p0,
    0x1.fffffffffffffp-1, 709.78, 709.79, 0x1.62e42fefa39efp+9, 0x1.62e42fefa39f0p+9, 709.0,
    0x1.6280000000001p+9, -707.0, -0x1.6180000000001p+9, -708.4, -720.0, -745.13, -745.14, -1000.0,
    307.0, 307.0000000000001, -307.0, -307.00000000000006, 308.25, 308.26, -320.0, -323.6, -323.61,
    1e-300, -1e-300, 1e300, 3.141592653589793, 1.5707963267948966, 1e22, 0x1p1023,
    // The trigonometric kernels' edges: sin's and cos's and
    // tan's shortcuts, the fast reduction's end, acos's least.
    0x1p-26, 0x1.fffffffffffffp-27, 0x1p-27, 0x1.fffffffffffffp-28, 0x1p20, -0x1.fffffffffffffp19,
    0x1p-200, -0x1.fffffffffffffp-201, 0x1p-600};

struct Unary {
  const char* name;
  double (*scalar)(double);
  detail::UnaryKernel ArrayKernels::*kernel;
  std::span<const double> hard;
  double low, high;  // a range the routines use
};

const Unary unaries[] = {
    {"exp", math::exp, &ArrayKernels::exp, hard_exp, -40, 40},
    {"log", math::log, &ArrayKernels::log, hard_log, 0, 1e4},
    {"exp10", math::exp10, &ArrayKernels::exp10, hard_exp10, -20, 20},
    {"sin", math::sin, &ArrayKernels::sin, sin_hard_cases, -7, 7},
    {"cos", math::cos, &ArrayKernels::cos, cos_hard_cases, -7, 7},
    {"tan", math::tan, &ArrayKernels::tan, tan_hard_cases, -1.6, 1.6},
    {"acos", math::acos, &ArrayKernels::acos, acos_hard_cases, -1, 1},
};

std::string bits_text(double v) {
  return std::to_string(std::bit_cast<std::uint64_t>(v));
}

// Where the kernel's result differs from the scalar function's in a bit, described.
std::optional<std::string> first_difference(const Unary& f, const ArrayKernels& kernels,
                                            std::vector<double> x) {
  std::vector<double> out(x.size());
  (kernels.*f.kernel)(x.data(), out.data(), x.size());
  const std::vector<double> argument = x;
  (kernels.*f.kernel)(x.data(), x.data(), x.size());  // in place
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double want = f.scalar(argument[i]);
    for (const double got : {out[i], x[i]}) {
      if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
        return std::string(f.name) + "(" + bits_text(argument[i]) + ") element " +
               std::to_string(i) + ": bits " + bits_text(got) + ", scalar " + bits_text(want);
      }
    }
  }
  return std::nullopt;
}

class Kernels : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == generic.name) kernels_ = &generic;
    for (const ArrayKernels* k : detail::available_array_kernels()) {
      if (std::string(k->name) == GetParam()) kernels_ = k;
    }
    if (kernels_ == nullptr)
      GTEST_SKIP() << "this processor cannot run the " << GetParam() << " kernels";
  }
  // The portable kernels are the scalar function on each element: random arguments are for the
  // vector kernels (and would only slow the emulated cross builds down), fewer for the generic
  // ones, which the hardware ones draw again.
  std::uint64_t draws(std::uint64_t full) const {
    const std::string name = kernels_->name;
    if (name == "portable") return 0;
    return name == generic.name ? sample_count(full / 10) : sample_count(full);
  }
  const ArrayKernels* kernels_ = nullptr;
};

TEST_P(Kernels, UnaryFunctionsGiveTheScalarBits) {
  const std::uint64_t count = draws(300000);
  for (const Unary& f : unaries) {
    std::vector<double> x = special;
    x.insert(x.end(), f.hard.begin(), f.hard.end());
    for (const double v : f.hard) x.push_back(-v);
    std::mt19937_64 random(7);
    const auto in_range = uniform(f.low, f.high);
    for (std::uint64_t i = 0; i < count; ++i) {
      x.push_back(any_double(random));
      x.push_back(in_range(random));
    }
    // Every length that leaves a partial vector, then the whole odd-sized array.
    for (std::size_t n = 0; n <= 17; ++n) {
      EXPECT_EQ(first_difference(f, *kernels_, std::vector<double>(x.begin(), x.begin() + n)),
                std::nullopt);
    }
    x.push_back(1.0);
    EXPECT_EQ(first_difference(f, *kernels_, x), std::nullopt);
  }
}

const Unary& unary(const std::string& name) {
  for (const Unary& f : unaries) {
    if (f.name == name) return f;
  }
  throw std::invalid_argument(name);
}

// The doubles next to multiples of pi/2, where the reduction cancels most, and the routines'
// ranges (declinations, latitudes, hour angles, a few turns; acos next to +-1 and at the sunset
// hour angle's arguments) shuffled with arguments from every binade, so that each vector mixes
// lanes the kernels decide with lanes they leave to the scalar function.
TEST_P(Kernels, TrigonometricFunctionsOnTheRoutinesRanges) {
  std::vector<double> edges;
  // Most of these take the scalar function's accurate path: a few hundred.
  for (std::uint64_t k = 1, count = draws(500); k <= count; ++k) {
    const double v = static_cast<double>(k) * 1.5707963267948966;
    for (const double w : {v, std::nextafter(v, 0.0), std::nextafter(v, inf)}) {
      edges.push_back(w);
      edges.push_back(-w);
    }
  }
  std::mt19937_64 random(13);
  const auto u = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const auto binades = [&random] {
    const double v = std::ldexp(1 + static_cast<double>(random() >> 12) * 0x1p-52,
                                static_cast<int>(random() % 2098) - 1074);
    return random() % 2 == 0 ? v : -v;
  };
  std::vector<double> angles = edges;
  std::vector<double> cosines = edges;
  for (std::uint64_t i = 0, count = draws(200000); i < count; ++i) {
    angles.push_back(u(-0.41, 0.41));
    angles.push_back(u(-1.5708, 1.5708));
    angles.push_back(u(0, 3.141592653589793));
    angles.push_back(u(-40, 40));
    angles.push_back(binades());
    const double near_one = 1 - std::ldexp(u(0.5, 1), -static_cast<int>(random() % 54));
    cosines.push_back(random() % 2 == 0 ? near_one : -near_one);
    cosines.push_back(std::fmax(
        -1.0, std::fmin(1.0, -(math::tan(u(-0.41, 0.41)) * math::tan(u(-1.5708, 1.5708))))));
    cosines.push_back(binades());
  }
  std::shuffle(angles.begin() + static_cast<std::ptrdiff_t>(edges.size()), angles.end(), random);
  std::shuffle(cosines.begin() + static_cast<std::ptrdiff_t>(edges.size()), cosines.end(), random);
  for (const char* name : {"sin", "cos", "tan"}) {
    EXPECT_EQ(first_difference(unary(name), *kernels_, angles), std::nullopt);
  }
  EXPECT_EQ(first_difference(unary("acos"), *kernels_, cosines), std::nullopt);
}

TEST_P(Kernels, PowGivesTheScalarBits) {
  std::vector<std::pair<double, double>> xy(std::begin(hard_pow), std::end(hard_pow));
  // Every special value against every other, negative bases with integer exponents, exact
  // powers and midpoints.
  std::vector<double> exponents = special;
  for (const double y : {3.0, -2.0, 0.25, 1.5, 23.0, 0x1p53, 0x1p53 + 2, 1e-20, -1e-310}) {
    exponents.push_back(y);
  }
  for (const double x : special) {
    for (const double y : exponents) xy.emplace_back(x, y);
  }
  for (const double x : {-2.0, -3.0, -0.5, -10.0, -1.0000000000000002}) {
    for (const double y : {2.0, 3.0, -3.0, 17.0, 1000.0, -1075.0, 0.5, 1e20}) xy.emplace_back(x, y);
  }
  for (int n = -30; n <= 30; ++n) xy.emplace_back(10.0, n);
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (std::uint64_t i = 0, count = draws(300000); i < count; ++i) {
    xy.emplace_back(any_double(random), any_double(random));
    // Bases over every binade with exponents that keep the result near the double range, and
    // the monthly bases and exponents.
    const double x = std::ldexp(1 + unit(random), static_cast<int>(unit(random) * 2044) - 1022);
    xy.emplace_back(x, (unit(random) * 1500 - 750) / std::abs(math::log(x) + 1e-3));
    xy.emplace_back(20 * unit(random), 0.5 + 3.8 * unit(random));
  }
  std::vector<double> x, y;
  for (const auto& [a, b] : xy) {
    x.push_back(a);
    y.push_back(b);
  }
  for (std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{11}, x.size()}) {
    std::vector<double> out(n);
    kernels_->pow(x.data(), y.data(), out.data(), n);
    std::vector<double> in_place(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    kernels_->pow(in_place.data(), y.data(), in_place.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const double want = math::pow(x[i], y[i]);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(want))
          << "pow(" << bits_text(x[i]) << ", " << bits_text(y[i]) << ")";
      ASSERT_EQ(std::bit_cast<std::uint64_t>(in_place[i]), std::bit_cast<std::uint64_t>(want));
    }
  }
}

// The floating-point flags of each element are the scalar function's (the programs name the
// flags a run raised), NaNs and the arguments left to the scalar path included.
TEST_P(Kernels, RaiseTheScalarFunctionsFlags) {
  std::vector<double> x = special;
  std::mt19937_64 random(13);
  for (std::uint64_t i = 0; i < draws(2000); ++i) x.push_back(any_double(random));
  const auto describe = [](double a, double b, unsigned got, unsigned want) {
    return bits_text(a) + ", " + bits_text(b) + ": raised \"" + fp::describe_flags(got) +
           "\", the scalar function \"" + fp::describe_flags(want) + "\"";
  };
  for (const Unary& f : unaries) {
    std::vector<double> arguments = x;
    arguments.insert(arguments.end(), f.hard.begin(), f.hard.end());
    for (const double v : arguments) {
      double out;
      fp::clear_flags();
      (kernels_->*f.kernel)(&v, &out, 1);
      const unsigned got = fp::raised_flags();
      fp::clear_flags();
      out = f.scalar(v);
      const unsigned want = fp::raised_flags();
      EXPECT_EQ(got, want) << f.name << "(" << describe(v, 0, got, want) << ")";
    }
  }
  std::vector<std::pair<double, double>> xy(std::begin(hard_pow), std::end(hard_pow));
  for (const double a : x) {
    for (const double b : special) xy.emplace_back(a, b);
    xy.emplace_back(a, any_double(random));
    xy.emplace_back(std::abs(a), std::ldexp(any_double(random), -1000));
  }
  for (const auto& [a, b] : xy) {
    {
      double out;
      fp::clear_flags();
      kernels_->pow(&a, &b, &out, 1);
      const unsigned got = fp::raised_flags();
      fp::clear_flags();
      out = math::pow(a, b);
      const unsigned want = fp::raised_flags();
      EXPECT_EQ(got, want) << "pow(" << describe(a, b, got, want) << ")";
    }
  }
  fp::clear_flags();
}

INSTANTIATE_TEST_SUITE_P(Arrays, Kernels,
                         ::testing::Values("portable", "generic8", "avx2", "avx512"),
                         [](const auto& param) { return std::string(param.param); });

TEST(Arrays, ChooseTheWidestKernelsAndGiveTheScalarBits) {
  const auto available = detail::available_array_kernels();
  ASSERT_FALSE(available.empty());
  EXPECT_STREQ(available.front()->name, "portable");
  std::string names;
  for (const ArrayKernels* k : available) names += std::string(" ") + k->name;
  std::printf("kernels this processor runs:%s\n", names.c_str());

  std::vector<double> x;
  for (int i = 0; i < 1000; ++i) x.push_back(0.37 * i - 100);
  std::vector<double> out(x.size());
  math::exp(x, out);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(out[i], math::exp(x[i]));
  // One exponent for every base, across the blocks it is spread over.
  for (double& v : x) v = std::abs(v) + 0.5;
  for (const double y : {0.0, 2.5, -1.25, nan}) {
    math::pow(x, y, out);
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(out[i]),
                std::bit_cast<std::uint64_t>(math::pow(x[i], y)));
    }
  }
}

TEST(Arrays, RefuseSpansOfDifferentSizesBeforeWriting) {
  const std::vector<double> x(5, 1.0);
  std::vector<double> out(4, 7.0);
  const std::vector<double> y(6, 1.0);
  std::vector<double> out5(5, 7.0);
  const auto message = [](auto call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { math::exp(x, out); }),
            "exp: argument 'out' holds 4 values, not the 5 of x");
  EXPECT_EQ(message([&] { math::acos(x, out); }),
            "acos: argument 'out' holds 4 values, not the 5 of x");
  EXPECT_EQ(message([&] { math::pow(x, y, out5); }),
            "pow: argument 'y' holds 6 values, not the 5 of x");
  EXPECT_EQ(message([&] { math::pow(x, 2.0, out); }),
            "pow: argument 'out' holds 4 values, not the 5 of x");
  EXPECT_EQ(out, std::vector<double>(4, 7.0));
  EXPECT_EQ(out5, std::vector<double>(5, 7.0));
}

}  // namespace
}  // namespace hydrokit::math::testing
