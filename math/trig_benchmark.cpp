// SPDX-License-Identifier: MIT
// Speed of sin, cos, tan and acos, beside the C library's (the floor: not correctly rounded),
// on the arguments penman gives them and on wider ones. Items are evaluations.
//   build/default/bin/trig_benchmark
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <hydrokit/math/functions.h>

namespace hydrokit::math {
namespace {

std::vector<double> arguments(double lo, double hi) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> draw(lo, hi);
  std::vector<double> x(4096);
  for (double& v : x) v = draw(random);
  return x;
}

template <double (*f)(double)>
void BM_Function(benchmark::State& state, double lo, double hi) {
  const std::vector<double> x = arguments(lo, hi);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(x[i++ & 4095]));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

double std_sin(double x) {
  return std::sin(x);
}
double std_cos(double x) {
  return std::cos(x);
}
double std_tan(double x) {
  return std::tan(x);
}
double std_acos(double x) {
  return std::acos(x);
}

// Latitudes and declinations (|x| < 1.5708), then a few turns, then huge arguments.
BENCHMARK_CAPTURE(BM_Function<math::sin>, latitudes, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function<std_sin>, latitudes, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function<math::sin>, turns, -20.0, 20.0);
BENCHMARK_CAPTURE(BM_Function<std_sin>, turns, -20.0, 20.0);
BENCHMARK_CAPTURE(BM_Function<math::sin>, huge, 1e300, 1e301);
BENCHMARK_CAPTURE(BM_Function<std_sin>, huge, 1e300, 1e301);
BENCHMARK_CAPTURE(BM_Function<math::cos>, latitudes, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function<std_cos>, latitudes, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function<math::tan>, latitudes, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function<std_tan>, latitudes, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function<math::acos>, whole, -1.0, 1.0);
BENCHMARK_CAPTURE(BM_Function<std_acos>, whole, -1.0, 1.0);

}  // namespace
}  // namespace hydrokit::math
