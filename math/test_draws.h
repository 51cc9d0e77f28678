// SPDX-License-Identifier: MIT
#pragma once

// Tests only: the random arguments the math tests draw, and how many.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>

namespace hydrokit::math::testing {

/// The number of random arguments a test draws: `full` normally, a hundredth of it under the
/// sanitizers (which make each evaluation some twenty times slower); HYDROKIT_MATH_SAMPLES in the
/// environment overrides both (a longer run by hand).
inline std::uint64_t sample_count(std::uint64_t full) {
  if (const char* text = std::getenv("HYDROKIT_MATH_SAMPLES")) {
    return std::strtoull(text, nullptr, 10);
  }
#if defined(__SANITIZE_ADDRESS__)
  return full / 100;
#else
  return full;
#endif
}

/// Distributions for the draws. any_double: every bit pattern equally likely, so every binade
/// of both signs (and the NaNs and infinities) appears; uniform(lo, hi): the routines' ranges.
inline double any_double(std::mt19937_64& random) {
  return std::bit_cast<double>(random());
}

inline std::function<double(std::mt19937_64&)> uniform(double lo, double hi) {
  return [lo, hi](std::mt19937_64& random) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
}

}  // namespace hydrokit::math::testing
