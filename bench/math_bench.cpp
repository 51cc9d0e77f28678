// SPDX-License-Identifier: MIT
// Speed of the correctly rounded functions beside the C library's, on the ranges the routines
// use, and of the accurate path alone (on hard cases, which always take it).
//   build/default/bin/math_bench
// The library picks exact products by FMA where the compiler targets it (-mfma, -march=haswell)
// and by splitting elsewhere; build both ways to compare.
//
// The array forms (BM_array_<function>/<kernels>, one run per set of kernels the processor has)
// give their time per element (per_element, in seconds), beside the C library's function in the
// same loop over the same array (BM_array_<function>/c_library): throughput, where the calls above
// give the time of one call after another.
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

// Arrays: a whole array of arguments per iteration.
void per_element(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(state.iterations() * count),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void array_unary(benchmark::State& state, detail::UnaryKernel kernel,
                 const std::vector<double>& x) {
  std::vector<double> out(x.size());
  for (auto _ : state) {
    kernel(x.data(), out.data(), x.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  per_element(state);
}

void array_pow(benchmark::State& state, detail::BinaryKernel kernel) {
  std::vector<double> out(count);
  for (auto _ : state) {
    kernel(pow_bases.data(), pow_exponents.data(), out.data(), count);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  per_element(state);
}

template <double (*f)(double)>
void c_array(const double* x, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = f(x[i]);
}
void c_array_pow(const double* x, const double* y, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = std::pow(x[i], y[i]);
}

struct ArrayBenchmark {
  const char* name;
  detail::UnaryKernel detail::ArrayKernels::*kernel;
  detail::UnaryKernel c_library;
  const std::vector<double>* x;
};

const bool arrays_registered = [] {
  const ArrayBenchmark unaries[] = {
      {"exp", &detail::ArrayKernels::exp, c_array<c_exp>, &exp_arguments},
      {"exp10", &detail::ArrayKernels::exp10, c_array<c_exp10>, &exp10_arguments},
      {"log", &detail::ArrayKernels::log, c_array<c_log>, &log_arguments},
      {"sin", &detail::ArrayKernels::sin, c_array<c_sin>, &angle_arguments},
      {"cos", &detail::ArrayKernels::cos, c_array<c_cos>, &angle_arguments},
      {"tan", &detail::ArrayKernels::tan, c_array<c_tan>, &angle_arguments},
      {"acos", &detail::ArrayKernels::acos, c_array<c_acos>, &acos_arguments},
  };
  for (const ArrayBenchmark& b : unaries) {
    const std::string name = std::string("BM_array_") + b.name + "/";
    for (const detail::ArrayKernels* kernels : detail::available_array_kernels()) {
      benchmark::RegisterBenchmark((name + kernels->name).c_str(), array_unary, kernels->*b.kernel,
                                   *b.x);
    }
    benchmark::RegisterBenchmark((name + "c_library").c_str(), array_unary, b.c_library, *b.x);
  }
  for (const detail::ArrayKernels* kernels : detail::available_array_kernels()) {
    benchmark::RegisterBenchmark((std::string("BM_array_pow/") + kernels->name).c_str(), array_pow,
                                 kernels->pow);
  }
  benchmark::RegisterBenchmark("BM_array_pow/c_library", array_pow, c_array_pow);
  return true;
}();

}  // namespace
}  // namespace hydrokit::math
