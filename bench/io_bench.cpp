// SPDX-License-Identifier: MIT
// Throughput of the record I/O layer: free-form reads of a daily weather series, and writes of
// its report lines.
#include <benchmark/benchmark.h>

#include <string>

#include <hydrokit/io/record_reader.h>
#include <hydrokit/io/record_writer.h>

namespace hydrokit::io {
namespace {

constexpr int days = 100000;

std::string weather() {
  std::string text;
  for (int i = 0; i < days; ++i) {
    text += "2024 7 " + std::to_string(1 + i % 28) + " 18.25 71.5 " + std::to_string(i % 14) +
            ".3 2.75 " + std::to_string(i % 7) + ".5\n";
  }
  return text;
}

void FreeFormReadOfDays(benchmark::State& state) {
  const std::string text = weather();
  for (auto _ : state) {
    RecordReader in("standard input", text);
    std::int32_t year, month, day;
    double t, rh, n, u, p;
    for (int i = 0; i < days; ++i) in.read(year, month, day, t, rh, n, u, p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * days);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(FreeFormReadOfDays)->Unit(benchmark::kMillisecond);

void WriteOfDays(benchmark::State& state) {
  // penman's report line.
  static constexpr Layout line{IntegerField{4},  Blanks{1}, IntegerField{2},   Blanks{1},
                               IntegerField{2},  Blanks{1}, IntegerField{3},   Blanks{1},
                               FixedField{9, 6}, Blanks{1}, FixedField{13, 6}, Blanks{1},
                               FixedField{5, 1}, Blanks{1}, FixedField{8, 1}};
  std::string out;
  for (auto _ : state) {
    out.clear();
    RecordWriter writer(out);
    double total = 0;
    for (int i = 0; i < days; ++i) {
      total += 3.84123456789;
      writer.write(line, 2024, 7, 1 + i % 28, 196, 3.84123456789, total, 1.5, total / 3);
    }
    writer.flush();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(WriteOfDays)->Unit(benchmark::kMillisecond);

void WriteOfListing(benchmark::State& state) {
  // linfit's listing line: a truncated abscissa, then values and residuals of either sign.
  static constexpr Layout line{IntegerField{6}, FixedField{11, 3}, FixedField{11, 3},
                               FixedField{11, 3}};
  std::string out;
  for (auto _ : state) {
    out.clear();
    RecordWriter writer(out);
    for (int i = 0; i < days; ++i) {
      const double fitted = 10.5 + i * 0.0123;
      const double residual = (i % 17 - 8) * 0.2371;
      writer.write(line, i, fitted + residual, fitted, residual);
    }
    writer.flush();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(WriteOfListing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hydrokit::io
