// SPDX-License-Identifier: MIT
// The threads a computation may use, and its work shared among them. Internal: the movavg
// routine, the movavg program and the Python module build on it; it is not installed.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace hydrokit::threads {

/// The CPUs that the calling thread may run on: its affinity mask, which taskset, cgroup cpusets
/// and batch slots narrow, not the machine's cores. At least 1.
unsigned usable_cpus();

/// The limit that a setting of HYDROKIT_THREADS (its text, or null when it is unset) gives: its
/// value when it is a decimal positive integer (digits only), 0 (no limit) when it is unset or
/// anything else.
unsigned limit_of(const char* setting);

/// The CPUs a run may use: usable_cpus(), at most HYDROKIT_THREADS when that environment
/// variable sets a limit, for batch systems whose slots the affinity mask does not show (a CPU
/// quota, say); 1 keeps a run on one thread.
unsigned cpus_to_use();

/// The threads that `work` gains from when a thread is worth `per_thread` of it: one for each
/// whole `per_thread`, at least one, at most `most` (at least one too).
unsigned useful_threads(std::size_t work, std::size_t per_thread, unsigned most);

/// The first of `size` items that share `k` of `count` takes: shares k * size / count up to
/// (k + 1) * size / count, as even as whole items allow.
inline std::size_t share_begin(std::size_t size, unsigned count, unsigned k) {
  return count == 0 ? 0 : size / count * k + size % count * k / count;
}

/// Runs share(k) for k = 0 to count - 1 and returns when every one is done: share 0 on the
/// calling thread, each other share on a thread of its own, or on the calling thread when no
/// thread can be started for it.
template <class Share>
void run_shares(unsigned count, const Share& share) {
  std::vector<std::thread> workers;
  workers.reserve(count > 0 ? count - 1 : 0);
  for (unsigned k = 1; k < count; ++k) {
    try {
      workers.emplace_back([&share, k] { share(k); });
    } catch (const std::system_error&) {
      share(k);
    }
  }
  if (count > 0) share(0u);
  for (std::thread& worker : workers) worker.join();
}

/// `size` items cut into pieces of `piece` items (the last one shorter), handed out in order to
/// the threads that ask: a thread that finishes its piece takes the next, so one slowed by other
/// work on its core holds up no more than a piece, where equal shares would wait for it.
class Pieces {
 public:
  Pieces(std::size_t size, std::size_t piece)
      : size_(size), piece_(std::max<std::size_t>(piece, 1)) {}

  /// The next piece not taken, [begin, end); false when every piece has been taken.
  bool take(std::size_t& begin, std::size_t& end) {
    const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
    if (k >= (size_ + piece_ - 1) / piece_) return false;
    begin = k * piece_;
    end = std::min(size_, begin + piece_);
    return true;
  }

 private:
  std::size_t size_, piece_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace hydrokit::threads
