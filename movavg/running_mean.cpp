// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/movavg/running_mean.h>

#include "cpu/cpu.h"
#include "movavg/kernels.h"
#include "threads/threads.h"

namespace hydrokit::movavg {
namespace {

// A tile of windows is summed chunk of terms by chunk of terms, so that the values a chunk
// reads for the whole tile, (tile_windows + chunk_terms) doubles, stay in the first-level cache.
constexpr std::size_t tile_windows = 512;
constexpr std::size_t chunk_terms = 2048;

// Each thread gets at least this many additions, some milliseconds of one core's work: less
// than that, and starting a thread costs more than it saves.
constexpr std::size_t additions_per_thread = std::size_t{1} << 26;

// Adds `terms` terms to the sums of `width * vectors` consecutive windows, the first of which
// begins at x: lane l adds x[l], x[l + 1], ... in turn, exactly as its own running sum would.
// The lanes are spread over `vectors` registers of `width` doubles, enough independent sums
// to keep the adders busy.
template <std::size_t width, std::size_t vectors>
[[gnu::always_inline]] inline void add_terms(const double* x, std::size_t terms, double* sums) {
  using Vec [[gnu::vector_size(width * sizeof(double))]] = double;
  Vec lane[vectors];
  std::memcpy(lane, sums, sizeof lane);
  for (std::size_t t = 0; t < terms; ++t) {
#pragma GCC unroll 16
    for (std::size_t v = 0; v < vectors; ++v) {
      Vec term;
      std::memcpy(&term, x + t + v * width, sizeof term);
      lane[v] += term;
    }
  }
  std::memcpy(sums, lane, sizeof lane);
}

// The means of groups * lanes consecutive windows, the first beginning at x, into z.
template <std::size_t width, std::size_t vectors>
[[gnu::always_inline]] inline void sum_groups(const double* x, std::size_t window,
                                              std::size_t groups, double* z) {
  constexpr std::size_t lanes = width * vectors;
  static_assert(tile_windows % lanes == 0);
  constexpr std::size_t tile_groups = tile_windows / lanes;
  alignas(64) double sums[tile_windows];
  const double divisor = static_cast<double>(window);
  for (std::size_t first = 0; first < groups; first += tile_groups) {
    const std::size_t count = std::min(tile_groups, groups - first);
    std::fill(sums, sums + count * lanes, 0.0);
    for (std::size_t begin = 0; begin < window; begin += chunk_terms) {
      const std::size_t terms = std::min(chunk_terms, window - begin);
      for (std::size_t g = 0; g < count; ++g) {
        add_terms<width, vectors>(x + (first + g) * lanes + begin, terms, sums + g * lanes);
      }
    }
    for (std::size_t k = 0; k < count * lanes; ++k) z[first * lanes + k] = sums[k] / divisor;
  }
}

using kernels::Kernel;

// The contract of every running mean (see the README's section on the libraries).
void require_contract(const char* routine, std::span<const double> x, std::size_t window,
                      std::span<double> z) {
  if (window == 0) {
    throw std::invalid_argument(std::string(routine) + ": argument 'window' is 0");
  }
  const std::size_t means = x.size() >= window ? x.size() - window + 1 : 0;
  if (z.size() != means) {
    throw std::invalid_argument(std::string(routine) + ": argument 'z' holds " +
                                std::to_string(z.size()) + " means, not the " +
                                std::to_string(means) + " of x and window");
  }
}

// One kernel per instruction set, each with enough lanes to keep its adders busy. IEEE addition
// and division give the same bits in every one of them; none contracts or reassociates.
void sum_groups_generic(const double* x, std::size_t window, std::size_t groups, double* z) {
  sum_groups<2, 8>(x, window, groups, z);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void sum_groups_avx2(const double* x, std::size_t window,
                                             std::size_t groups, double* z) {
  sum_groups<4, 8>(x, window, groups, z);
}

[[gnu::target("avx512f")]] void sum_groups_avx512(const double* x, std::size_t window,
                                                  std::size_t groups, double* z) {
  sum_groups<8, 8>(x, window, groups, z);
}
#endif

}  // namespace

namespace kernels {

std::vector<Kernel> supported() {
  std::vector<Kernel> found;
#if defined(__x86_64__) || defined(__i386__)
  if (cpu::has_avx512f()) found.push_back({"avx512f", 64, sum_groups_avx512});
  if (cpu::has_avx2()) found.push_back({"avx2", 32, sum_groups_avx2});
#endif
  found.push_back({"generic", 16, sum_groups_generic});
  return found;
}

void running_mean_with(const Kernel& kernel, std::span<const double> x, std::size_t window,
                       std::span<double> z, unsigned threads) {
  const std::size_t windows = z.size();
  if (windows < kernel.lanes) {
    running_mean_reference(x, window, z);
    return;
  }
  const std::size_t groups = windows / kernel.lanes;
  if (threads == 0) threads = useful_threads(windows, window, hydrokit::threads::usable_cpus());
  const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, groups));

  // Each share writes only its own means, so the result does not depend on how the work is
  // shared. Floating-point flags belong to a thread: each share reports those it raised.
  std::vector<unsigned> flags(count, 0);
  hydrokit::threads::run_shares(count, [&](unsigned k) {
    const unsigned before = fp::raised_flags();
    fp::clear_flags();
    const std::size_t first = hydrokit::threads::share_begin(groups, count, k);
    const std::size_t begin = first * kernel.lanes;
    kernel.sum(x.data() + begin, window,
               hydrokit::threads::share_begin(groups, count, k + 1) - first, z.data() + begin);
    flags[k] = fp::raised_flags();
    fp::restore_flags(before | flags[k]);
  });

  // The last windows, fewer than a group: one group that ends at the last window, of which
  // only the windows not yet summed are kept.
  const std::size_t rest = windows - groups * kernel.lanes;
  if (rest > 0) {
    std::vector<double> tail(kernel.lanes);
    kernel.sum(x.data() + (windows - kernel.lanes), window, 1, tail.data());
    std::copy(tail.end() - static_cast<std::ptrdiff_t>(rest), tail.end(), z.end() - rest);
  }

  unsigned raised = fp::raised_flags();
  for (const unsigned f : flags) raised |= f;
  fp::restore_flags(raised);
}

}  // namespace kernels

std::size_t window_of_years(std::int64_t years) {
  if (years < 1 || years > most_years) return 0;
  return static_cast<std::size_t>(years * records_a_year);
}

unsigned useful_threads(std::size_t windows, std::size_t window, unsigned cpus) {
  // Counted in 64 bits, where size_t may have 32: below 2^31 * 2^31, no wrap.
  const std::uint64_t threads_wanted = std::uint64_t{windows} * window / additions_per_thread;
  const auto wanted = static_cast<std::size_t>(
      std::min<std::uint64_t>(threads_wanted, std::numeric_limits<std::uint32_t>::max()));
  return hydrokit::threads::useful_threads(wanted, 1, cpus);
}

void running_mean_reference(std::span<const double> x, std::size_t window, std::span<double> z) {
  require_contract("running_mean_reference", x, window, z);
  const double divisor = static_cast<double>(window);
  for (std::size_t k = 0; k < z.size(); ++k) {
    double sum = 0;
    for (std::size_t j = k; j < k + window; ++j) sum += x[j];
    z[k] = sum / divisor;
  }
}

void running_mean(std::span<const double> x, std::size_t window, std::span<double> z,
                  unsigned threads) {
  require_contract("running_mean", x, window, z);
  static const Kernel kernel = kernels::supported().front();
  kernels::running_mean_with(kernel, x, window, z, threads);
}

}  // namespace hydrokit::movavg
