#include <gtest/gtest.h>
#include <sched.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/movavg/running_mean.h>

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

// Additions enough for every thread that any machine here has CPUs for.
constexpr std::size_t ample_windows = std::size_t{1} << 30, ample_window = std::size_t{1} << 20;

TEST(UsefulThreads, FollowTheWorkTheAffinityMaskAndTheLimit) {
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  const auto cpus = static_cast<unsigned>(CPU_COUNT(&mask));
  // A listing of 100000 records with a one-year window: some milliseconds on one core.
  EXPECT_EQ(useful_threads(100000 - 365 + 1, 365), 1u);
  EXPECT_EQ(useful_threads(0, 365), 1u);
  EXPECT_EQ(useful_threads(ample_windows, ample_window), cpus);
  EXPECT_EQ(useful_threads(100000 - 3650 + 1, 3650), std::min(cpus, 5u));  // 352 M additions
  EXPECT_EQ(useful_threads(ample_windows, ample_window, 1), 1u);
  EXPECT_EQ(useful_threads(ample_windows, ample_window, 2), std::min(cpus, 2u));
  EXPECT_EQ(useful_threads(ample_windows, ample_window, 100000), cpus);
}

TEST(UsefulThreads, NoMoreThanTheCpusOfAThreadPinnedToOne) {
  // As under taskset -c N or a batch slot of one CPU; on a thread of its own, so that this
  // test's thread keeps its mask.
  unsigned pinned = 0;
  std::thread([&] {
    cpu_set_t mask;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) return;
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    CPU_ZERO(&mask);
    CPU_SET(first, &mask);
    if (sched_setaffinity(0, sizeof mask, &mask) != 0) return;
    pinned = useful_threads(ample_windows, ample_window);
  }).join();
  EXPECT_EQ(pinned, 1u);
}

TEST(ThreadLimit, APositiveDecimalIntegerOrNoLimit) {
  const struct {
    const char* setting;
    unsigned limit;
  } cases[] = {
      {nullptr, 0}, {"1", 1},  {"8", 8},   {"0012", 12}, {"4294967295", 4294967295u},
      {"", 0},      {"0", 0},  {"-2", 0},  {"+2", 0},    {" 2", 0},
      {"2 ", 0},    {"2x", 0}, {"two", 0}, {"1.5", 0},   {"4294967296", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thread_limit(c.setting), c.limit) << (c.setting ? c.setting : "unset");
  }
}

}  // namespace
}  // namespace hydrokit::movavg
