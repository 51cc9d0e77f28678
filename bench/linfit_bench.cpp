// SPDX-License-Identifier: MIT
// The whole linfit run, in process, on series of growing length: its time must grow linearly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "linfit/linfit_program.h"
#include "shell/shell.h"

namespace {

// Times linfit on generated text held in memory, its report sent to /dev/null so that no disk is
// timed. The text is built once per size, outside the timed loop; each iteration starts a fresh
// reader and writer over it.
std::string series(std::int64_t records) {
  std::string text = std::to_string(records) + "\n";
  char line[64];
  for (std::int64_t i = 1; i <= records; ++i) {
    // Ordinates repeat every 1000 records: 999 gives 502.500, 1000 gives 3.000.
    std::snprintf(line, sizeof line, "%lld %.3f\n", static_cast<long long>(i),
                  0.5 * static_cast<double>(i % 1000) + 3);
    text += line;
  }
  return text;
}

void LinfitReport(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const std::string input = series(records);
  const int null = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    hydrokit::io::RecordReader in("standard input", input);
    hydrokit::io::RecordWriter out("standard output", null);
    hydrokit::shell::Session session{in, out, "parameter.txt", "0\n"};
    const auto outcome = hydrokit::shell::run("linfit", session, hydrokit::linfit::program);
    // A failed run ends the timing loop and reports its diagnostics instead of a time.
    if (outcome.status != hydrokit::shell::ExitSuccess)
      state.SkipWithError(outcome.diagnostics.c_str());
  }
  ::close(null);
  state.SetItemsProcessed(state.iterations() * records);
  // The record count is the N that Complexity(oN) fits the times against.
  state.SetComplexityN(records);
}

}  // namespace

BENCHMARK(LinfitReport)
    ->RangeMultiplier(10)
    ->Range(10000, 10000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
