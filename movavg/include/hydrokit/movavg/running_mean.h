// Trailing running means over windows of consecutive values, each summed afresh.
#pragma once

#include <cstddef>
#include <span>

namespace hydrokit::movavg {

/// The trailing means of `x` over `window` values: z[k] = (x[k] + x[k+1] + ... +
/// x[k+window-1]) / window, each sum started at zero and added in ascending order, for k = 0 to
/// x.size() - window. `z` must hold that many values (none when x is shorter than the window);
/// `window` must be at least 1. Many windows are summed at once, in vector lanes and across
/// `threads` threads (0: useful_threads(z.size(), window); never more than one per group of
/// windows that a vector kernel sums together), with results identical to
/// running_mean_reference, bit for bit, floating-point flags included: the flags raised on
/// other threads are raised on the calling thread too.
void running_mean(std::span<const double> x, std::size_t window, std::span<double> z,
                  unsigned threads = 0);

/// The threads that `windows` means of `window` values each gain from: one for every 2^26
/// additions (some milliseconds of one core's work), at least one, at most the CPUs in the
/// calling thread's affinity mask, and at most `limit` unless it is 0.
unsigned useful_threads(std::size_t windows, std::size_t window, unsigned limit = 0);

/// The limit that a setting of the thread count (the text of an environment variable, or null
/// when it is unset) gives useful_threads: its value when it is a decimal positive integer
/// (digits only), 0 (no limit) when it is unset or anything else.
unsigned thread_limit(const char* setting);

/// The same means computed one window at a time, one term at a time, on the calling thread.
void running_mean_reference(std::span<const double> x, std::size_t window, std::span<double> z);

}  // namespace hydrokit::movavg
