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

// f through a pointer, as the C library's are reached through its own.
void BM_Function(benchmark::State& state, double (*f)(double), double lo, double hi) {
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
BENCHMARK_CAPTURE(BM_Function, sin_latitudes, math::sin, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function, libc_sin_latitudes, std_sin, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function, sin_turns, math::sin, -20.0, 20.0);
BENCHMARK_CAPTURE(BM_Function, libc_sin_turns, std_sin, -20.0, 20.0);
BENCHMARK_CAPTURE(BM_Function, sin_huge, math::sin, 1e300, 1e301);
BENCHMARK_CAPTURE(BM_Function, libc_sin_huge, std_sin, 1e300, 1e301);
BENCHMARK_CAPTURE(BM_Function, cos_latitudes, math::cos, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function, libc_cos_latitudes, std_cos, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function, tan_latitudes, math::tan, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function, libc_tan_latitudes, std_tan, -1.5708, 1.5708);
BENCHMARK_CAPTURE(BM_Function, acos_whole, math::acos, -1.0, 1.0);
BENCHMARK_CAPTURE(BM_Function, libc_acos_whole, std_acos, -1.0, 1.0);

}  // namespace
}  // namespace hydrokit::math
