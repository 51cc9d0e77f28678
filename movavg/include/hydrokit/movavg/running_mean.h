// Trailing running means over windows of consecutive values, each summed afresh.
#pragma once

#include <cstddef>
#include <span>

namespace hydrokit::movavg {

/// The trailing means of `x` over `window` values: z[k] = (x[k] + x[k+1] + ... +
/// x[k+window-1]) / window, each sum started at zero and added in ascending order, for k = 0 to
/// x.size() - window. `z` must hold that many values (none when x is shorter than the window);
/// `window` must be at least 1. Many windows are summed at once, in vector lanes and across up
/// to `threads` threads (0: one per core), with results identical to running_mean_reference,
/// bit for bit, floating-point flags included: the flags raised on other threads are raised
/// on the calling thread too.
void running_mean(std::span<const double> x, std::size_t window, std::span<double> z,
                  unsigned threads = 0);

/// The same means computed one window at a time, one term at a time, on the calling thread.
void running_mean_reference(std::span<const double> x, std::size_t window, std::span<double> z);

}  // namespace hydrokit::movavg
