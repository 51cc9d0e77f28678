// SPDX-License-Identifier: MIT
// Throughput of the record I/O layer: free-form reads of a daily weather series, and writes of
// its report lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include <hydrokit/io/number_text.h>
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

// Number scans: the programs' own forms of numbers, eight digits at a time against one at a
// time (the path that the last few bytes of a buffer take).
namespace hydrokit::io {
namespace {

constexpr int numbers = 100000;

// Texts of numbers, a blank after each, as the programs read them: covstat's values and
// uncertainties, penman's days, linfit's points.
std::string numbers_text(const std::string& form) {
  std::string text;
  std::uint64_t seed = 1992;
  const auto next = [&seed](int n) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(n));
  };
  for (int i = 0; i < numbers; ++i) {
    if (form == "covstat") {
      // 10 to 100 with four decimals, then 0.1 to 1.1 with three
      text += std::to_string(7 + (i % 10) * 10 + next(6)) + '.' + std::to_string(1000 + next(9000));
      text += " 0." + std::to_string(100 + next(900)) + ' ';
    } else if (form == "penman") {
      text += std::to_string(next(30)) + '.' + std::to_string(next(10)) + ' ' +
              std::to_string(40 + next(60)) + ' ';
    } else if (form == "linfit") {
      text += std::to_string(i / 10) + '.' + std::to_string(i % 10) + ' ' +
              std::to_string(10 + next(5)) + '.' + std::to_string(100 + next(900)) + ' ';
    } else {
      text += "2019 " + std::to_string(1 + next(12)) + ' ' + std::to_string(1 + next(28)) + ' ';
    }
  }
  return text;
}

template <bool words, class T>
void ScanNumbers(benchmark::State& state, const std::string& form) {
  const std::string text = numbers_text(form);
  const char* const last = text.data() + text.size();
  std::int64_t count = 0;
  for (auto _ : state) {
    T sum = 0;
    for (const char* p = text.data(); p < last; ++p, ++count) {
      T v = 0;
      if constexpr (std::is_same_v<T, double>) {
        p = scan_detail::scan_short_decimal<words>(p, last, v);
      } else {
        p = scan_detail::scan_integer<words>(p, last, v);
      }
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(count);
}
// ScanNumbers/<form>/words and ScanNumbers/<form>/bytes for each form.
const bool registered = [] {
  for (const char* form : {"covstat", "penman", "linfit"}) {
    benchmark::RegisterBenchmark((std::string("ScanNumbers/") + form + "/words").c_str(),
                                 ScanNumbers<true, double>, std::string(form));
    benchmark::RegisterBenchmark((std::string("ScanNumbers/") + form + "/bytes").c_str(),
                                 ScanNumbers<false, double>, std::string(form));
  }
  benchmark::RegisterBenchmark("ScanNumbers/dates/words", ScanNumbers<true, std::int32_t>,
                               std::string("dates"));
  benchmark::RegisterBenchmark("ScanNumbers/dates/bytes", ScanNumbers<false, std::int32_t>,
                               std::string("dates"));
  return true;
}();

}  // namespace
}  // namespace hydrokit::io
