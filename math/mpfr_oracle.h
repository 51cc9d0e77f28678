// SPDX-License-Identifier: MIT
#pragma once

// Tests only: MPFR as the oracle of the correctly rounded functions. mpfr_reference gives the
// double nearest to the exact value (ties to even), subnormal results and overflow included;
// first_mismatch compares a function with it on a table of arguments or on random arguments drawn
// from a distribution, and describes the first argument where the bits differ (or nothing).
//
// Links libmpfr; the programs never do.

#include <mpfr.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>

#include "test_draws.h"

namespace hydrokit::math::testing {

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

namespace detail {

// MPFR with the exponent range of doubles, so that rounding to 53 bits and then subnormalizing
// is the one rounding of the exact value into a double (subnormals included).
class DoubleRange {
 public:
  DoubleRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
  ~DoubleRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  DoubleRange(const DoubleRange&) = delete;
  DoubleRange& operator=(const DoubleRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

// Every bit of the value in hexadecimal, so that a failing case can be copied into a table, and
// its shortest decimal.
inline std::string bits_text(double v) {
  char buffer[64];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::hex).ptr;
  std::string text = "0x" + std::string(buffer, end);
  if (text.rfind("0x-", 0) == 0) text = "-0x" + text.substr(3);
  end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return text + " (" + std::string(buffer, end) + ")";
}

inline bool same_bits(double a, double b) {
  if (a != a && b != b) return true;  // any NaN matches any NaN
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace detail

inline double mpfr_reference(MpfrUnary f, double x) {
  detail::DoubleRange range;
  mpfr_t a, r;
  mpfr_inits2(53, a, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  const int inexact = f(r, a, MPFR_RNDN);
  mpfr_subnormalize(r, inexact, MPFR_RNDN);
  const double v = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
  return v;
}

inline double mpfr_reference(MpfrBinary f, double x, double y) {
  detail::DoubleRange range;
  mpfr_t a, b, r;
  mpfr_inits2(53, a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  const int inexact = f(r, a, b, MPFR_RNDN);
  mpfr_subnormalize(r, inexact, MPFR_RNDN);
  const double v = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return v;
}

/// Where f and MPFR's correctly rounded function differ first on the table, described; nothing
/// when they agree everywhere.
inline std::optional<std::string> first_mismatch(double (*f)(double), MpfrUnary reference,
                                                 std::span<const double> arguments) {
  for (const double x : arguments) {
    const double got = f(x);
    const double want = mpfr_reference(reference, x);
    if (!detail::same_bits(got, want)) {
      return "x = " + detail::bits_text(x) + ": got " + detail::bits_text(got) + ", MPFR " +
             detail::bits_text(want);
    }
  }
  return std::nullopt;
}

inline std::optional<std::string> first_mismatch(
    double (*f)(double, double), MpfrBinary reference,
    std::span<const std::pair<double, double>> arguments) {
  for (const auto& [x, y] : arguments) {
    const double got = f(x, y);
    const double want = mpfr_reference(reference, x, y);
    if (!detail::same_bits(got, want)) {
      return "x = " + detail::bits_text(x) + ", y = " + detail::bits_text(y) + ": got " +
             detail::bits_text(got) + ", MPFR " + detail::bits_text(want);
    }
  }
  return std::nullopt;
}

/// The same on `count` arguments drawn by `draw` from a generator seeded with `seed` (the
/// description names the seed and the draw, so a failure can be replayed).
inline std::optional<std::string> first_mismatch(
    double (*f)(double), MpfrUnary reference, const std::function<double(std::mt19937_64&)>& draw,
    std::uint64_t count, std::uint64_t seed = 1) {
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    const double x = draw(random);
    if (auto mismatch = first_mismatch(f, reference, std::span<const double>(&x, 1))) {
      return "draw " + std::to_string(i) + " of seed " + std::to_string(seed) + ": " + *mismatch;
    }
  }
  return std::nullopt;
}

inline std::optional<std::string> first_mismatch(
    double (*f)(double, double), MpfrBinary reference,
    const std::function<std::pair<double, double>(std::mt19937_64&)>& draw, std::uint64_t count,
    std::uint64_t seed = 1) {
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::pair<double, double> xy = draw(random);
    if (auto mismatch = first_mismatch(f, reference, std::span(&xy, 1))) {
      return "draw " + std::to_string(i) + " of seed " + std::to_string(seed) + ": " + *mismatch;
    }
  }
  return std::nullopt;
}

}  // namespace hydrokit::math::testing
