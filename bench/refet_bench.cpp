// SPDX-License-Identifier: MIT
// Speed of the reference evapotranspiration routines from arrays in memory; items are
// station-days (or station-hours).
//   build/default/bin/refet_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

namespace hydrokit::refet {
namespace {

// Stations, each with a latitude, elevation and years of daily weather, stored station after
// station as a station file or a table of stations would be.
struct Days {
  std::vector<double> latitude, elevation, j, tmax, tmin, ea, rs, u2;
};

Days stations(std::size_t count, std::size_t days_each) {
  std::mt19937_64 random(2005);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> noise(0, 1);
  Days d;
  for (std::size_t s = 0; s < count; ++s) {
    double latitude = -60 + 130 * unit(random), elevation = 2000 * unit(random);
    for (std::size_t i = 0; i < days_each; ++i) {
      double j = static_cast<double>(1 + i % 365);
      double season = std::cos(2 * 3.141592653589793 * (j - 200) / 365.25);
      double tmin = 8 + 8 * season + 3 * noise(random);
      d.latitude.push_back(latitude);
      d.elevation.push_back(elevation);
      d.j.push_back(j);
      d.tmin.push_back(tmin);
      d.tmax.push_back(tmin + 4 + 8 * unit(random));
      d.ea.push_back(0.6108 * std::exp(17.27 * tmin / (tmin + 237.3)) * (0.7 + 0.3 * unit(random)));
      d.rs.push_back(4 + 22 * unit(random));
      d.u2.push_back(0.5 + 4 * unit(random));
    }
  }
  return d;
}

void BM_Fao56DailySpans(benchmark::State& state) {
  const Days d = stations(100, 10000);  // 10^6 station-days
  std::vector<double> et(d.j.size());
  for (auto _ : state) {
    fao56_daily(d.latitude, d.elevation, d.j, d.tmax, d.tmin, d.ea, d.rs, d.u2, et);
    benchmark::DoNotOptimize(et.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * et.size()));
}
BENCHMARK(BM_Fao56DailySpans)->Unit(benchmark::kMillisecond);

// One station's site given once (spans of one value), as a station file gives it.
void BM_Fao56DailyOneSite(benchmark::State& state) {
  const Days d = stations(1, 1000000);
  std::vector<double> et(d.j.size()), latitude{d.latitude[0]}, elevation{d.elevation[0]};
  for (auto _ : state) {
    fao56_daily(latitude, elevation, d.j, d.tmax, d.tmin, d.ea, d.rs, d.u2, et);
    benchmark::DoNotOptimize(et.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * et.size()));
}
BENCHMARK(BM_Fao56DailyOneSite)->Unit(benchmark::kMillisecond);

// The scalar form element by element, for comparison: every element's astronomy anew.
void BM_Fao56DailyScalar(benchmark::State& state) {
  const Days d = stations(100, 1000);
  std::size_t i = 0, n = d.j.size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fao56_daily(d.latitude[i], d.elevation[i], d.j[i], d.tmax[i],
                                         d.tmin[i], d.ea[i], d.rs[i], d.u2[i]));
    if (++i == n) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Fao56DailyScalar);

void BM_AsceDailySpans(benchmark::State& state) {
  const Days d = stations(100, 10000);
  std::vector<double> et(d.j.size());
  for (auto _ : state) {
    asce_daily(Surface::short_crop, d.latitude, d.elevation, d.j, d.tmax, d.tmin, d.ea, d.rs, d.u2,
               et);
    benchmark::DoNotOptimize(et.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * et.size()));
}
BENCHMARK(BM_AsceDailySpans)->Unit(benchmark::kMillisecond);

void BM_HargreavesSpans(benchmark::State& state) {
  const Days d = stations(100, 10000);
  std::vector<double> et(d.j.size());
  for (auto _ : state) {
    hargreaves_samani(d.latitude, d.j, d.tmax, d.tmin, et);
    benchmark::DoNotOptimize(et.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * et.size()));
}
BENCHMARK(BM_HargreavesSpans)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hydrokit::refet
