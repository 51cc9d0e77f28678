// SPDX-License-Identifier: MIT
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <hydrokit/fp/flags.h>
#include <hydrokit/movavg/running_mean.h>

namespace hydrokit::movavg {
namespace {

// A tile of windows is summed chunk of terms by chunk of terms, so that the values a chunk
// reads for the whole tile, (tile_windows + chunk_terms) doubles, stay in the first-level cache.
constexpr std::size_t tile_windows = 512;
constexpr std::size_t chunk_terms = 2048;

// Each thread gets at least this many additions, some 6 ms of one core's work (10 G additions
// a second): a listing of 100000 records with a window of one year, 36 M additions, stays on
// one thread, where more threads took longer than one.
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

using GroupSum = void (*)(const double* x, std::size_t window, std::size_t groups, double* z);

struct Kernel {
  std::size_t lanes;  // windows per group
  GroupSum sum;
};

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

Kernel pick_kernel() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return {64, sum_groups_avx512};
  if (__builtin_cpu_supports("avx2")) return {32, sum_groups_avx2};
#endif
  return {16, sum_groups_generic};
}

// The CPUs that the calling thread may run on: its affinity mask, which taskset, cgroup cpusets
// and batch slots narrow, not the machine's cores.
unsigned affinity_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // A machine with more CPUs than a cpu_set_t holds: masks of growing size.
  for (int cpus = 2 * CPU_SETSIZE; errno == EINVAL && cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* const mask = CPU_ALLOC(cpus);
    if (mask == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    const int count = sched_getaffinity(0, size, mask) == 0 ? CPU_COUNT_S(size, mask) : 0;
    CPU_FREE(mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::thread::hardware_concurrency();
}

}  // namespace

unsigned useful_threads(std::size_t windows, std::size_t window, unsigned limit) {
  // Counted in 64 bits, where size_t may have 32: below 2^31 * 2^31, no wrap.
  const std::uint64_t additions = std::uint64_t{windows} * window;
  std::uint64_t threads = std::max<std::uint64_t>(additions / additions_per_thread, 1);
  threads = std::min<std::uint64_t>(threads, std::max(affinity_cpus(), 1u));
  if (limit != 0) threads = std::min<std::uint64_t>(threads, limit);
  return static_cast<unsigned>(threads);
}

unsigned thread_limit(const char* setting) {
  if (setting == nullptr) return 0;
  const std::string_view text(setting);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool digits_only = !text.empty() && text.front() >= '0' && text.front() <= '9';
  if (!digits_only || error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

void running_mean_reference(std::span<const double> x, std::size_t window, std::span<double> z) {
  const double divisor = static_cast<double>(window);
  for (std::size_t k = 0; k < z.size(); ++k) {
    double sum = 0;
    for (std::size_t j = k; j < k + window; ++j) sum += x[j];
    z[k] = sum / divisor;
  }
}

void running_mean(std::span<const double> x, std::size_t window, std::span<double> z,
                  unsigned threads) {
  static const Kernel kernel = pick_kernel();
  const std::size_t windows = z.size();
  if (windows < kernel.lanes) {
    running_mean_reference(x, window, z);
    return;
  }
  const std::size_t groups = windows / kernel.lanes;
  if (threads == 0) threads = useful_threads(windows, window);
  const auto count = static_cast<unsigned>(std::min<std::size_t>(threads, groups));

  // Thread k takes groups [k * groups / count, (k + 1) * groups / count); the calling thread
  // takes the first share. Each writes only its own means, so the result does not depend on
  // how the work is shared.
  const auto first_group = [&](unsigned k) { return groups * k / count; };
  const auto sum_share = [&](unsigned k) {
    const std::size_t begin = first_group(k) * kernel.lanes;
    kernel.sum(x.data() + begin, window, first_group(k + 1) - first_group(k), z.data() + begin);
  };

  // Floating-point flags belong to a thread: each worker reports its own.
  std::vector<unsigned> flags(count, 0);
  std::vector<std::thread> workers;
  workers.reserve(count);
  for (unsigned k = 1; k < count; ++k) {
    try {
      workers.emplace_back([&, k] {
        fp::clear_flags();
        sum_share(k);
        flags[k] = fp::raised_flags();
      });
    } catch (const std::system_error&) {
      sum_share(k);  // no thread to be had: the calling thread does this share too
    }
  }
  sum_share(0);
  for (std::thread& worker : workers) worker.join();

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

}  // namespace hydrokit::movavg
