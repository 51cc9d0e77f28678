// SPDX-License-Identifier: MIT
// Speed of the evapotranspiration formula and of the penman read-compute-write loop.
//   build/default/bin/penman_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <hydrokit/penman/astronomy_cache.h>
#include <hydrokit/penman/formulas.h>

#include "penman/penman_program.h"
#include "shell/shell.h"

namespace hydrokit::penman {
namespace {

struct Day {
  std::int32_t year, month, day;
  double t, rh, sunshine, wind, precipitation;
};

// A temperate site's weather, day after day from 1 January 1990: a seasonal cycle of
// temperature and sunshine with day-to-day noise, rain on about two days in five.
std::vector<Day> weather(std::size_t count) {
  static constexpr std::int32_t month_length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::mt19937_64 random(1990);
  std::normal_distribution<double> noise(0, 1);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Day> days;
  days.reserve(count);
  std::int32_t year = 1990, month = 1, day = 1, j = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const double season = std::cos(2 * 3.141592653589793 * (j - 200) / 365.25);
    Day today{year, month, day, 0, 0, 0, 0, 0};
    today.t = 9.5 + 8 * season + 3 * noise(random);
    today.rh = std::fmin(100, 78 - 10 * season + 8 * noise(random));
    today.sunshine = std::fmax(0, (4.5 + 3.5 * season) * (0.2 + 1.6 * unit(random)));
    today.wind = std::fmax(0.1, 3.5 + 1.5 * noise(random));
    today.precipitation = unit(random) < 0.4 ? -4.0 * std::log(unit(random) + 1e-9) : 0.0;
    days.push_back(today);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    ++j;
    if (++day > month_length[month - 1] + (month == 2 && leap ? 1 : 0)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
        j = 1;
      }
    }
  }
  return days;
}

std::string penman_input(std::size_t count) {
  std::string text = "0.23 1.0 52.1 2.0 " + std::to_string(count) + "\n";
  char record[96];
  for (const Day& day : weather(count)) {
    const int n =
        std::snprintf(record, sizeof record, "%d %d %d %.1f %.0f %.1f %.1f %.1f\n", day.year,
                      day.month, day.day, day.t, day.rh, day.sunshine, day.wind, day.precipitation);
    text.append(record, static_cast<std::size_t>(n));
  }
  return text;
}

void BM_Et(benchmark::State& state) {
  const std::vector<Day> days = weather(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    const Day& day = days[i++ & 4095];
    benchmark::DoNotOptimize(
        et(0.23, 52.1, 2.0, day.year, day.month, day.day, day.t, day.rh, day.sunshine, day.wind));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Et);

// A grid as the Python module meets it: days of rows of cells, a latitude per row, the weather
// of every cell, taken a block of 256 elements at a time (the module's block).
struct Grid {
  static constexpr std::size_t days = 16, rows = 64, cells = 64, size = days * rows * cells;
  static constexpr std::size_t block = 256;
  std::vector<std::int32_t> j = std::vector<std::int32_t>(size);
  std::vector<double> phi = std::vector<double>(size), albedo = std::vector<double>(size, 0.23),
                      z = std::vector<double>(size, 2.0), t = std::vector<double>(size),
                      rh = std::vector<double>(size), n = std::vector<double>(size),
                      u = std::vector<double>(size);
  Grid() {
    std::mt19937_64 random(2023);
    std::uniform_real_distribution<double> temperature(-5, 30), humidity(30, 100), sunshine(0, 14),
        wind(0, 10);
    for (std::size_t i = 0; i < size; ++i) {
      j[i] = static_cast<std::int32_t>(60 + i / (rows * cells));
      phi[i] = 40 + 20.0 * static_cast<double>(i / cells % rows) / (rows - 1);
      t[i] = temperature(random), rh[i] = humidity(random), n[i] = sunshine(random);
      u[i] = wind(random);
    }
  }
};

// The astronomy of a grid's elements, a block at a time, kept across blocks.
void BM_AstronomyOfGrid(benchmark::State& state) {
  const Grid grid;
  AstronomyCache cache;
  std::vector<Astronomy> sky(Grid::block);
  for (auto _ : state) {
    for (std::size_t first = 0; first < Grid::size; first += Grid::block) {
      cache.of(std::span(grid.j).subspan(first, Grid::block),
               std::span(grid.phi).subspan(first, Grid::block), sky);
      benchmark::DoNotOptimize(sky.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Grid::size));
}
BENCHMARK(BM_AstronomyOfGrid);

// et() of many days over a grid whose astronomy is known, a block at a time.
void BM_EtOfGrid(benchmark::State& state) {
  const Grid grid;
  std::vector<Astronomy> sky(Grid::size);
  for (std::size_t i = 0; i < Grid::size; ++i) sky[i] = astronomy(grid.j[i], grid.phi[i]);
  std::vector<double> out(Grid::size);
  const auto part = [](const auto& values, std::size_t first) {
    return std::span(values).subspan(first, Grid::block);
  };
  for (auto _ : state) {
    for (std::size_t first = 0; first < Grid::size; first += Grid::block) {
      et(part(sky, first), part(grid.albedo, first), part(grid.z, first), part(grid.t, first),
         part(grid.rh, first), part(grid.n, first), part(grid.u, first),
         std::span(out).subspan(first, Grid::block));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Grid::size));
}
BENCHMARK(BM_EtOfGrid);

// The whole program in-process: the input parsed from memory, the report formatted into a
// string. Items are day records.
void BM_PenmanLoop(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string input = penman_input(count);
  std::string report;
  report.reserve(count * 54 + 64);
  for (auto _ : state) {
    report.clear();
    io::RecordReader reader("standard input", input);
    io::RecordWriter writer(report);
    shell::Session session{reader, writer};
    program(session);
    writer.flush();
    benchmark::DoNotOptimize(report.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_PenmanLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hydrokit::penman
