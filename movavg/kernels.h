// SPDX-License-Identifier: MIT
// The vector kernels behind running_mean, one per instruction set. Internal: the routine picks
// the widest one the CPU runs, and the tests run each one the CPU runs.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace hydrokit::movavg::kernels {

/// Sums `groups` groups of `lanes` consecutive windows of `window` values, the first beginning
/// at x, and writes their means to z.
using GroupSum = void (*)(const double* x, std::size_t window, std::size_t groups, double* z);

struct Kernel {
  const char* name;   ///< its instruction set, "avx2"
  std::size_t lanes;  ///< windows per group
  GroupSum sum;
};

/// The kernels that this CPU runs, the widest first.
std::vector<Kernel> supported();

/// running_mean() with `kernel`; z holds the means of x, as running_mean requires.
void running_mean_with(const Kernel& kernel, std::span<const double> x, std::size_t window,
                       std::span<double> z, unsigned threads);

}  // namespace hydrokit::movavg::kernels
