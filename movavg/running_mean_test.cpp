// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/movavg/running_mean.h>

#include "movavg/kernels.h"

namespace hydrokit::movavg {
namespace {

std::size_t mean_count(std::size_t values, std::size_t window) {
  return values >= window ? values - window + 1 : 0;
}

// Values over many orders of magnitude, so that any change in the order of a sum shows.
std::vector<double> mixed_values(std::size_t count, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-8, 8);
  std::vector<double> x(count);
  for (double& v : x) v = std::ldexp(mantissa(random), 3 * exponent(random));
  return x;
}

TEST(RunningMean, MeansOfConsecutiveIntegers) {
  // The mean of k+1 .. k+w is k + (w + 1) / 2, exactly: the sums are exact integers.
  std::vector<double> x(1000);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i + 1);
  for (const std::size_t window : {1, 2, 365, 999, 1000}) {
    std::vector<double> z(mean_count(x.size(), window));
    running_mean(x, window, z);
    for (std::size_t k = 0; k < z.size(); ++k) {
      ASSERT_EQ(z[k], static_cast<double>(k) + static_cast<double>(window + 1) / 2)
          << "window " << window << ", mean " << k;
    }
  }
}

TEST(RunningMean, IdenticalToOneWindowAtATime) {
  struct Case {
    std::size_t values, window;
    unsigned threads;
  };
  // Fewer means than a group of lanes, exact groups, a ragged last group, tiles and chunks of
  // terms that end part-way, shares split over threads.
  const Case cases[] = {
      {10, 1, 1},      {10, 10, 1},      {40, 3, 1},     {200, 1, 1},
      {200, 7, 3},     {2000, 365, 1},   {2000, 365, 4}, {5000, 2049, 2},
      {5000, 4097, 0}, {20000, 730, 16}, {20000, 1, 7},  {100000, 365, 0},
  };
  for (const Case& c : cases) {
    const std::vector<double> x = mixed_values(c.values, static_cast<unsigned>(c.values));
    std::vector<double> expected(mean_count(c.values, c.window));
    std::vector<double> actual(expected.size());
    running_mean_reference(x, c.window, expected);
    running_mean(x, c.window, actual, c.threads);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(actual[k]), std::bit_cast<std::uint64_t>(expected[k]))
          << c.values << " values, window " << c.window << ", " << c.threads << " threads, mean "
          << k << ": " << actual[k] << " instead of " << expected[k];
    }
  }
}

TEST(RunningMean, FlagsRaisedOnAnyThreadReachTheCaller) {
  // An overflow in windows that only the last of four threads sums, not the caller.
  std::vector<double> x(20000, 1.0);
  x[17000] = x[17001] = 1e308;
  x[100] = std::nan("");
  const std::size_t window = 365;
  std::vector<double> expected(mean_count(x.size(), window)), actual(expected.size());

  fp::clear_flags();
  running_mean_reference(x, window, expected);
  const unsigned reference_flags = fp::raised_flags();
  ASSERT_TRUE(reference_flags & fp::FlagOverflow);

  fp::clear_flags();
  running_mean(x, window, actual, 4);
  EXPECT_EQ(fp::raised_flags(), reference_flags);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(actual[k]), std::bit_cast<std::uint64_t>(expected[k]))
        << k;
  }
  fp::clear_flags();
}

TEST(RunningMean, EveryKernelOfThisCpuIdenticalToOneWindowAtATime) {
  // Means enough for several groups of the widest kernel, a ragged last group, and windows that
  // end part-way through a chunk of terms.
  const struct {
    std::size_t values, window;
    unsigned threads;
  } cases[] = {{300, 1, 1}, {3000, 365, 1}, {3000, 365, 3}, {10000, 2049, 2}, {20000, 730, 0}};
  for (const kernels::Kernel& kernel : kernels::supported()) {
    for (const auto& c : cases) {
      const std::vector<double> x = mixed_values(c.values, static_cast<unsigned>(c.window));
      std::vector<double> expected(mean_count(c.values, c.window)), actual(expected.size());
      running_mean_reference(x, c.window, expected);
      kernels::running_mean_with(kernel, x, c.window, actual, c.threads);
      for (std::size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(actual[k]),
                  std::bit_cast<std::uint64_t>(expected[k]))
            << kernel.name << ", " << c.values << " values, window " << c.window << ", mean " << k;
      }
    }
  }
}

TEST(RunningMean, CallOutsideTheContractThrowsBeforeWriting) {
  const std::vector<double> x(10, 1.0);
  const struct {
    std::size_t window, means;
    const char* message;
  } cases[] = {
      {0, 10, "running_mean: argument 'window' is 0"},
      {3, 7, "running_mean: argument 'z' holds 7 means, not the 8 of x and window"},
      {3, 9, "running_mean: argument 'z' holds 9 means, not the 8 of x and window"},
      {11, 1, "running_mean: argument 'z' holds 1 means, not the 0 of x and window"},
  };
  for (const auto& c : cases) {
    std::vector<double> z(c.means, -1.0);
    try {
      running_mean(x, c.window, z);
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(std::count(z.begin(), z.end(), -1.0), static_cast<std::ptrdiff_t>(c.means));
  }
}

TEST(WindowOfYears, WholeYearsWithin32BitsOfRecords) {
  EXPECT_EQ(window_of_years(1), 365u);
  EXPECT_EQ(window_of_years(3), 1095u);
  EXPECT_EQ(window_of_years(most_years), 365u * 5883516u);
  for (const std::int64_t outside :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{most_years} + 1}) {
    EXPECT_EQ(window_of_years(outside), 0u) << outside;
  }
}

TEST(UsefulThreads, OneForEach2To26AdditionsAtMostTheCpus) {
  // A listing of 100000 records with a one-year window: some milliseconds on one core.
  EXPECT_EQ(useful_threads(100000 - 365 + 1, 365, 8), 1u);
  EXPECT_EQ(useful_threads(0, 365, 8), 1u);
  EXPECT_EQ(useful_threads(100000 - 3650 + 1, 3650, 8), 5u);  // 352 M additions
  EXPECT_EQ(useful_threads(100000 - 3650 + 1, 3650, 2), 2u);
  EXPECT_EQ(useful_threads(std::size_t{1} << 30, std::size_t{1} << 20, 64), 64u);
}

}  // namespace
}  // namespace hydrokit::movavg
