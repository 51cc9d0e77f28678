// SPDX-License-Identifier: MIT
// Trailing running means over windows of consecutive values, each summed afresh.
//
// A call that breaks a routine's contract throws std::invalid_argument, as for every routine of
// the toolkit (README, "The libraries": the policy for calls outside the contract).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace hydrokit::movavg {

/// The records of a year: a window spans whole years of daily records.
inline constexpr std::int32_t records_a_year = 365;

/// The most years a window may span: its records counted in 32 bits.
inline constexpr std::int32_t most_years =
    std::numeric_limits<std::int32_t>::max() / records_a_year;

/// The window of `years` whole years, records_a_year records each; 0 (no window) when `years`
/// is outside 1 to most_years.
std::size_t window_of_years(std::int64_t years);

/// The trailing means of `x` over `window` values: z[k] = (x[k] + x[k+1] + ... +
/// x[k+window-1]) / window, each sum started at zero and added in ascending order, for k = 0 to
/// x.size() - window. The contract: `window` is at least 1 and `z` holds exactly that many
/// means (none when x is shorter than the window). Many windows are summed at once, in vector
/// lanes and across `threads` threads (0: useful_threads(z.size(), window, the CPUs of the
/// calling thread's affinity mask); never more than one per group of windows that a vector
/// kernel sums together), with results identical to running_mean_reference, bit for bit,
/// floating-point flags included: the flags raised on other threads are raised on the calling
/// thread too.
void running_mean(std::span<const double> x, std::size_t window, std::span<double> z,
                  unsigned threads = 0);

/// The threads that `windows` means of `window` values each gain from: one for every 2^26
/// additions (some milliseconds of one core's work), at least one, at most `cpus`.
unsigned useful_threads(std::size_t windows, std::size_t window, unsigned cpus);

/// The same means computed one window at a time, one term at a time, on the calling thread,
/// under the same contract.
void running_mean_reference(std::span<const double> x, std::size_t window, std::span<double> z);

}  // namespace hydrokit::movavg
