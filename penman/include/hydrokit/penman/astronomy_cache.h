// SPDX-License-Identifier: MIT
// The astronomy of the days met, kept, for callers that meet the same days again.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include <hydrokit/penman/formulas.h>

namespace hydrokit::penman {

/// astronomy(J, phi) of each ordinal day J of the calendar (1 to 366), computed the first time
/// the day is met and kept, with its latitude, for the days of the same J and the same latitude
/// (bit for bit) that follow: a station's series, or a grid's row of cells, computes each day's
/// astronomy once. The parts of it that the day alone gives (day_of(J)) are kept for every
/// latitude, and those that the latitude alone gives (latitude_of(phi)) for the last latitudes
/// met, so that a grid's rows of other latitudes compute only what needs both. Always the bits
/// of astronomy(J, phi); a day outside the calendar is computed every time.
class AstronomyCache {
 public:
  /// astronomy(j, phi), valid until the next call.
  const Astronomy& of(std::int32_t j, double phi) {
    if (const Astronomy* sky = kept(j, phi)) return *sky;
    const Latitude* terms = kept_latitude(phi);
    const Latitude latitude = terms ? *terms : latitude_of(phi);
    if (!terms) keep_latitude(phi, latitude);
    other_ = astronomy(day(j), latitude);
    keep(j, phi, other_);
    return other_;
  }

  /// of(j[k], phi[k]) into out[k] for every k, the days not kept computed together, each
  /// function over many days with its array form (<hydrokit/math/arrays.h>). Every span has
  /// the size of `out`; a call whose spans differ throws std::invalid_argument.
  void of(std::span<const std::int32_t> j, std::span<const double> phi, std::span<Astronomy> out);

 private:
  static std::uint64_t bits_of(double phi) { return std::bit_cast<std::uint64_t>(phi); }
  static bool in_calendar(std::int32_t j) { return j >= 1 && j <= days_a_year; }

  const Astronomy* kept(std::int32_t j, double phi) const {
    if (!in_calendar(j)) return nullptr;
    const Slot& slot = slots_[static_cast<std::size_t>(j)];
    return slot.filled && slot.latitude_bits == bits_of(phi) ? &slot.sky : nullptr;
  }
  void keep(std::int32_t j, double phi, const Astronomy& sky) {
    if (in_calendar(j)) slots_[static_cast<std::size_t>(j)] = {true, bits_of(phi), sky};
  }
  Day day(std::int32_t j) {
    if (!in_calendar(j)) return day_of(j);
    DaySlot& slot = days_[static_cast<std::size_t>(j)];
    if (!slot.filled) slot = {true, day_of(j)};
    return slot.day;
  }
  // Latitudes by their bits, each in one of a few places.
  std::size_t latitude_place(double phi) const {
    return static_cast<std::size_t>((bits_of(phi) * 0x9e3779b97f4a7c15u) >> (64 - latitude_bits));
  }
  const Latitude* kept_latitude(double phi) const {
    const LatitudeSlot& slot = latitudes_[latitude_place(phi)];
    return slot.filled && slot.bits == bits_of(phi) ? &slot.latitude : nullptr;
  }
  void keep_latitude(double phi, const Latitude& latitude) {
    latitudes_[latitude_place(phi)] = {true, bits_of(phi), latitude};
  }

  static constexpr std::int32_t days_a_year = 366;
  static constexpr int latitude_bits = 7;
  struct Slot {
    bool filled = false;
    std::uint64_t latitude_bits = 0;
    Astronomy sky{};
  };
  struct DaySlot {
    bool filled = false;
    Day day{};
  };
  struct LatitudeSlot {
    bool filled = false;
    std::uint64_t bits = 0;
    Latitude latitude{};
  };
  std::array<Slot, days_a_year + 1> slots_{};  // by ordinal day, 0 unused
  std::array<DaySlot, days_a_year + 1> days_{};
  std::array<LatitudeSlot, std::size_t{1} << latitude_bits> latitudes_{};
  Astronomy other_{};
};

}  // namespace hydrokit::penman
