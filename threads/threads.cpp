// SPDX-License-Identifier: MIT
#include "threads/threads.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace hydrokit::threads {

// Settles how many threads a run gets. The affinity mask gives the CPUs, a limit from the
// environment may lower that number, and useful_threads cuts a maximum from its caller down to
// what the work is worth. Only limit_of can give 0, which stands for no limit; the other results
// are at least 1.
unsigned usable_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(static_cast<unsigned>(CPU_COUNT(&set)), 1u);
  }
  // A machine with more CPUs than a cpu_set_t holds: masks of growing size.
  for (int cpus = 2 * CPU_SETSIZE; errno == EINVAL && cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* const mask = CPU_ALLOC(cpus);
    if (mask == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    // A failed call counts as 0 CPUs, so the loop goes on to a mask of twice the size only while
    // errno is EINVAL.
    const int count = sched_getaffinity(0, size, mask) == 0 ? CPU_COUNT_S(size, mask) : 0;
    CPU_FREE(mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned limit_of(const char* setting) {
  if (setting == nullptr) return 0;
  const std::string_view text(setting);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool digits_only = !text.empty() && text.front() >= '0' && text.front() <= '9';
  // "2x" parses as 2 but leaves `end` before the x, so it gives 0, as does a number too large for
  // unsigned.
  if (!digits_only || error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

unsigned cpus_to_use() {
  const unsigned cpus = usable_cpus();
  const unsigned limit = limit_of(std::getenv("HYDROKIT_THREADS"));
  return limit != 0 ? std::min(cpus, limit) : cpus;
}

unsigned useful_threads(std::size_t work, std::size_t per_thread, unsigned most) {
  const std::size_t wanted = std::max<std::size_t>(work / std::max<std::size_t>(per_thread, 1), 1);
  // The minimum is taken in std::size_t, so a huge `wanted` is cut to `most` before the cast could
  // wrap it.
  return static_cast<unsigned>(std::min<std::size_t>(wanted, std::max(most, 1u)));
}

}  // namespace hydrokit::threads
