// SPDX-License-Identifier: MIT
// The astronomy of the days met, kept, for callers that meet the same days again.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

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
    const auto bits = std::bit_cast<std::uint64_t>(phi);
    if (j < 1 || j > days_a_year) {
      other_ = astronomy(j, phi);
      return other_;
    }
    Slot& slot = slots_[static_cast<std::size_t>(j)];
    if (!slot.filled || slot.latitude_bits != bits) {
      DaySlot& day = days_[static_cast<std::size_t>(j)];
      if (!day.filled) day = {true, day_of(j)};
      // Latitudes by their bits, each in one of a few places.
      LatitudeSlot& latitude = latitudes_[(bits * 0x9e3779b97f4a7c15u) >> (64 - latitude_bits)];
      if (!latitude.filled || latitude.bits != bits) latitude = {true, bits, latitude_of(phi)};
      slot = {true, bits, astronomy(day.day, latitude.latitude)};
    }
    return slot.sky;
  }

 private:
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
