// SPDX-License-Identifier: MIT
// The span forms' common rules: each input has the output's size or size 1 (one value for every
// element); anything else is a programming error named by routine and argument. And what a loop
// over a station's elements keeps from one element to the next: the sines of its latitude, the
// pressure at its elevation and the astronomy of each day of the year, each computed once, by
// exactly the formulas the scalar routines evaluate.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "refet/formulas.h"

namespace hydrokit::refet::spans {

// One input: element i is data[i * step], step 0 for a value common to every element.
struct Input {
  const double* data;
  std::size_t step;
  double operator[](std::size_t i) const { return data[i * step]; }
};

struct Named {
  const char* name;
  std::span<const double> values;
};

// The inputs, each checked against the output's size before anything is read or written:
// auto [a, b] = inputs("routine", out.size(), {{"a", a_span}, {"b", b_span}}).
template <std::size_t N>
std::array<Input, N> inputs(const char* routine, std::size_t size, const Named (&named)[N]) {
  std::array<Input, N> result;
  for (std::size_t k = 0; k < N; ++k) {
    std::span<const double> values = named[k].values;
    if (values.size() != size && values.size() != 1) {
      throw std::invalid_argument(std::string(routine) + ": " + named[k].name + " has " +
                                  std::to_string(values.size()) + " values where the output has " +
                                  std::to_string(size) + " (give as many, or one for all)");
    }
    result[k] = {values.data(), values.size() == 1 ? 0u : 1u};
  }
  return result;
}

inline bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// formulas::angle() of the last latitude seen.
class Latitude {
 public:
  const formulas::Angle& operator()(double degrees) {
    if (!same(degrees, degrees_)) {
      degrees_ = degrees;
      angle_ = formulas::angle(formulas::latitude_radians(degrees));
    }
    return angle_;
  }

 private:
  double degrees_ = NAN;
  formulas::Angle angle_ = formulas::angle(NAN);
};

// formulas::pressure() of the last elevation seen.
class Elevation {
 public:
  double operator()(double z) {
    if (!same(z, z_)) {
      z_ = z;
      p_ = formulas::pressure(z);
    }
    return p_;
  }

 private:
  double z_ = NAN;
  double p_ = NAN;
};

inline bool whole_day(double j) {
  return j >= 1 && j <= 366 && j == std::floor(j);
}

// formulas::day() of each whole day of the year, kept once computed; other days computed anew.
class Days {
 public:
  formulas::Day operator()(double j) {
    if (!whole_day(j)) return formulas::day(j);
    auto k = static_cast<std::size_t>(j);
    if (!have_[k]) {
      days_[k] = formulas::day(j);
      have_[k] = true;
    }
    return days_[k];
  }

 private:
  std::array<formulas::Day, 367> days_;
  std::array<bool, 367> have_{};
};

// formulas::sun() of each whole day of the year at the latitude last seen, kept until the
// latitude changes: a station's years meet each day again.
class Sky {
 public:
  formulas::Sun operator()(double latitude, double j) {
    const formulas::Angle& phi = latitude_(latitude);
    if (!same(latitude, degrees_)) {
      degrees_ = latitude;
      ++epoch_;
    }
    if (!whole_day(j)) return formulas::sun(phi, days_(j));
    auto k = static_cast<std::size_t>(j);
    if (stamp_[k] != epoch_) {
      suns_[k] = formulas::sun(phi, days_(j));
      stamp_[k] = epoch_;
    }
    return suns_[k];
  }

 private:
  Latitude latitude_;
  Days days_;
  double degrees_ = NAN;
  std::uint64_t epoch_ = 0;
  std::array<formulas::Sun, 367> suns_;
  // No day is kept at first, whatever the first latitude.
  std::array<std::uint64_t, 367> stamp_ = [] {
    std::array<std::uint64_t, 367> a;
    a.fill(~std::uint64_t{0});
    return a;
  }();
};

// What a station keeps from one element to the next. The daily span forms keep one a thread
// (thread_local) from one call to the next, so that a caller that gives a series in parts (the
// Python module's blocks) computes each day's astronomy once all the same: what is kept depends
// on nothing but its arguments, bit for bit, so no call depends on the calls before it. The
// hourly series keep their own, since they carry the night's cloudiness from hour to hour.
struct Station {
  Latitude latitude;
  Elevation elevation;
  Days days;
  Sky sky;
};

}  // namespace hydrokit::refet::spans
