// SPDX-License-Identifier: MIT
// Speed of the correctly rounded functions beside the C library's, on the ranges the routines
// use, and of the accurate path alone (on hard cases, which always take it).
//   build/default/bin/math_bench
// The library picks exact products by FMA where the compiler targets it (-mfma, -march=haswell)
// and by splitting elsewhere; build both ways to compare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <hydrokit/math/functions.h>

#include "math/array_kernels.h"
#include "math/exp_log_hard_cases.h"
#include "math/trig_hard_cases.h"

namespace hydrokit::math {
namespace {

constexpr std::size_t count = 4096;

template <class Draw>
std::vector<double> arguments(Draw draw) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> v(count);
  for (double& x : v) x = draw(unit(random), unit(random));
  return v;
}

// Saturation vapour pressure's exponents, T from -60 to 60; wind heights' logs; the monthly
// bases and exponents.
const std::vector<double> exp_arguments =
    arguments([](double u, double) { return 17.27 * (120 * u - 60) / (120 * u - 60 + 237.3); });
const std::vector<double> exp10_arguments = arguments(
    [](double u, double) { return 7.5 * (120 * u - 60) / (120 * u - 60 + 237.3) + 0.7858; });
const std::vector<double> log_arguments = arguments([](double u, double) { return 1 + 9999 * u; });
const std::vector<double> pow_bases = arguments([](double u, double) { return 20 * u; });
const std::vector<double> pow_exponents = arguments([](double, double v) { return 0.5 + 3.8 * v; });
// Latitudes, declinations and hour angles (|x| < 1.5708) for sin, cos and tan; a few turns; huge
// arguments, reduced with the bits of 2/pi; the sunset hour angle's cosines.
const std::vector<double> angle_arguments =
    arguments([](double u, double) { return 3.1416 * u - 1.5708; });
const std::vector<double> turn_arguments = arguments([](double u, double) { return 40 * u - 20; });
const std::vector<double> huge_arguments =
    arguments([](double u, double) { return 1e300 * (1 + u); });
const std::vector<double> acos_arguments = arguments([](double u, double) { return 2 * u - 1; });

template <double (*f)(double)>
void unary(benchmark::State& state, const std::vector<double>& x) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(x[i]));
    i = (i + 1) % x.size();
  }
}

template <double (*f)(double, double)>
void binary(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(pow_bases[i], pow_exponents[i]));
    i = (i + 1) % count;
  }
}

double c_exp(double x) {
  return std::exp(x);
}
double c_log(double x) {
  return std::log(x);
}
double c_exp10(double x) {
  return std::pow(10.0, x);
}
double c_pow(double x, double y) {
  return std::pow(x, y);
}
double c_sin(double x) {
  return std::sin(x);
}
double c_cos(double x) {
  return std::cos(x);
}
double c_tan(double x) {
  return std::tan(x);
}
double c_acos(double x) {
  return std::acos(x);
}

void BM_exp(benchmark::State& s) {
  unary<exp>(s, exp_arguments);
}
void BM_exp_c_library(benchmark::State& s) {
  unary<c_exp>(s, exp_arguments);
}
void BM_exp10(benchmark::State& s) {
  unary<exp10>(s, exp10_arguments);
}
void BM_exp10_c_library(benchmark::State& s) {
  unary<c_exp10>(s, exp10_arguments);
}
void BM_log(benchmark::State& s) {
  unary<log>(s, log_arguments);
}
void BM_log_c_library(benchmark::State& s) {
  unary<c_log>(s, log_arguments);
}
BENCHMARK(BM_exp);
BENCHMARK(BM_exp_c_library);
BENCHMARK(BM_exp10);
BENCHMARK(BM_exp10_c_library);
BENCHMARK(BM_log);
BENCHMARK(BM_log_c_library);
BENCHMARK(binary<pow>)->Name("BM_pow");
BENCHMARK(binary<c_pow>)->Name("BM_pow_c_library");
void BM_sin(benchmark::State& s) {
  unary<sin>(s, angle_arguments);
}
void BM_sin_c_library(benchmark::State& s) {
  unary<c_sin>(s, angle_arguments);
}
void BM_sin_turns(benchmark::State& s) {
  unary<sin>(s, turn_arguments);
}
void BM_sin_turns_c_library(benchmark::State& s) {
  unary<c_sin>(s, turn_arguments);
}
void BM_sin_huge(benchmark::State& s) {
  unary<sin>(s, huge_arguments);
}
void BM_sin_huge_c_library(benchmark::State& s) {
  unary<c_sin>(s, huge_arguments);
}
void BM_cos(benchmark::State& s) {
  unary<cos>(s, angle_arguments);
}
void BM_cos_c_library(benchmark::State& s) {
  unary<c_cos>(s, angle_arguments);
}
void BM_tan(benchmark::State& s) {
  unary<tan>(s, angle_arguments);
}
void BM_tan_c_library(benchmark::State& s) {
  unary<c_tan>(s, angle_arguments);
}
void BM_acos(benchmark::State& s) {
  unary<acos>(s, acos_arguments);
}
void BM_acos_c_library(benchmark::State& s) {
  unary<c_acos>(s, acos_arguments);
}
BENCHMARK(BM_sin);
BENCHMARK(BM_sin_c_library);
BENCHMARK(BM_sin_turns);
BENCHMARK(BM_sin_turns_c_library);
BENCHMARK(BM_sin_huge);
BENCHMARK(BM_sin_huge_c_library);
BENCHMARK(BM_cos);
BENCHMARK(BM_cos_c_library);
BENCHMARK(BM_tan);
BENCHMARK(BM_tan_c_library);
BENCHMARK(BM_acos);
BENCHMARK(BM_acos_c_library);

// The same over arrays, with each set of kernels this processor runs (a set it lacks is
// reported as skipped): time per call of 4096 elements, and "per_element" to set beside the
// scalar functions' time per call.
void trig_array(benchmark::State& state, const char* set,
                detail::UnaryKernel detail::ArrayKernels::*f, const std::vector<double>& x) {
  const detail::ArrayKernels* kernels = nullptr;
  for (const detail::ArrayKernels* k : detail::available_array_kernels()) {
    if (std::string(k->name) == set) kernels = k;
  }
  if (kernels == nullptr) {
    state.SkipWithError("this processor cannot run these kernels");
    return;
  }
  std::vector<double> out(x.size());
  for (auto _ : state) {
    (kernels->*f)(x.data(), out.data(), x.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_element"] = benchmark::Counter(
      static_cast<double>(x.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
#define HYDROKIT_TRIG_ARRAY(f, set, x) \
  BENCHMARK_CAPTURE(trig_array, f##_##set, #set, &detail::ArrayKernels::f, x)
HYDROKIT_TRIG_ARRAY(sin, portable, angle_arguments);
HYDROKIT_TRIG_ARRAY(sin, avx2, angle_arguments);
HYDROKIT_TRIG_ARRAY(sin, avx512, angle_arguments);
BENCHMARK_CAPTURE(trig_array, sin_turns_avx2, "avx2", &detail::ArrayKernels::sin, turn_arguments);
HYDROKIT_TRIG_ARRAY(cos, portable, angle_arguments);
HYDROKIT_TRIG_ARRAY(cos, avx2, angle_arguments);
HYDROKIT_TRIG_ARRAY(cos, avx512, angle_arguments);
HYDROKIT_TRIG_ARRAY(tan, portable, angle_arguments);
HYDROKIT_TRIG_ARRAY(tan, avx2, angle_arguments);
HYDROKIT_TRIG_ARRAY(tan, avx512, angle_arguments);
HYDROKIT_TRIG_ARRAY(acos, portable, acos_arguments);
HYDROKIT_TRIG_ARRAY(acos, avx2, acos_arguments);
HYDROKIT_TRIG_ARRAY(acos, avx512, acos_arguments);
#undef HYDROKIT_TRIG_ARRAY

// The accurate path: each of these arguments is too close to a midpoint for the fast one.
void BM_exp_accurate_path(benchmark::State& state) {
  const std::vector<double> x(std::begin(testing::hard_exp), std::end(testing::hard_exp));
  unary<exp>(state, x);
}
void BM_pow_accurate_path(benchmark::State& state) {
  std::size_t i = 0;
  constexpr std::size_t n = std::size(testing::hard_pow);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pow(testing::hard_pow[i].first, testing::hard_pow[i].second));
    i = (i + 1) % n;
  }
}
BENCHMARK(BM_exp_accurate_path);
BENCHMARK(BM_pow_accurate_path);
const std::vector<double> sin_hard(std::begin(testing::sin_hard_cases),
                                   std::end(testing::sin_hard_cases));
const std::vector<double> tan_hard(std::begin(testing::tan_hard_cases),
                                   std::end(testing::tan_hard_cases));
const std::vector<double> acos_hard(std::begin(testing::acos_hard_cases),
                                    std::end(testing::acos_hard_cases));
void BM_sin_accurate_path(benchmark::State& s) {
  unary<sin>(s, sin_hard);
}
void BM_tan_accurate_path(benchmark::State& s) {
  unary<tan>(s, tan_hard);
}
void BM_acos_accurate_path(benchmark::State& s) {
  unary<acos>(s, acos_hard);
}
BENCHMARK(BM_sin_accurate_path);
BENCHMARK(BM_tan_accurate_path);
BENCHMARK(BM_acos_accurate_path);

}  // namespace
}  // namespace hydrokit::math
