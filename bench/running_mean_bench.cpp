// SPDX-License-Identifier: MIT
// The running mean over 100000 daily values, one window at a time against many at once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <hydrokit/movavg/running_mean.h>

namespace {

constexpr std::size_t values = 100000;

std::vector<double> residuals() {
  std::vector<double> x(values);
  // One cycle spans 2π / 0.0172, about 365.3 values, so a window of 365 covers nearly a whole
  // cycle.
  for (std::size_t i = 0; i < values; ++i) x[i] = std::sin(0.0172 * static_cast<double>(i));
  return x;
}

template <class Mean>
void run(benchmark::State& state, Mean mean) {
  const std::vector<double> x = residuals();
  const auto window = static_cast<std::size_t>(state.range(0)) * 365;
  // One mean for each full window: 100 years give 100000 - 36500 + 1 = 63501. The window must not
  // exceed the 100000 values, or the unsigned subtraction wraps; 273 years is the longest that
  // fits.
  std::vector<double> z(values - window + 1);
  for (auto _ : state) {
    mean(x, window, z);
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
  }
  // Counts a full window of additions for every mean, whatever the routine really performs, so
  // rates compare across routines: one year gives 99636 * 365 = 36367140 an iteration, which the
  // flag scales by the iteration count.
  state.counters["additions/s"] = benchmark::Counter(static_cast<double>(z.size() * window),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void OneWindowAtATime(benchmark::State& state) {
  run(state, [](const auto& x, std::size_t w, auto& z) {
    hydrokit::movavg::running_mean_reference(x, w, z);
  });
}

void ManyWindowsOneThread(benchmark::State& state) {
  run(state,
      [](const auto& x, std::size_t w, auto& z) { hydrokit::movavg::running_mean(x, w, z, 1); });
}

void ManyWindowsAllCores(benchmark::State& state) {
  run(state,
      [](const auto& x, std::size_t w, auto& z) { hydrokit::movavg::running_mean(x, w, z, 0); });
}

// Window of 100 years on 1, 2, 4, ... threads: how the work scales with cores.
void ManyWindowsThreads(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(1));
  run(state, [threads](const auto& x, std::size_t w, auto& z) {
    hydrokit::movavg::running_mean(x, w, z, threads);
  });
}

}  // namespace

// The argument is the window in years of 365 values.
BENCHMARK(OneWindowAtATime)->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyWindowsOneThread)->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyWindowsAllCores)
    ->Arg(1)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The first list becomes range(0), the window, and the second range(1), the threads; wall time
// counts work that the calling thread's CPU time leaves out.
BENCHMARK(ManyWindowsThreads)
    ->ArgsProduct({{100}, {1, 2, 4, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
