// SPDX-License-Identifier: MIT
// The astronomy kept per ordinal day and latitude gives, day after day, exactly the bits of et()
// and of the blocks it stands for.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <hydrokit/penman/astronomy_cache.h>
#include <hydrokit/penman/formulas.h>

namespace hydrokit::penman {
namespace {

std::uint64_t bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Equal bits, or both NaN (the sign and payload of a NaN follow the compiler's placement of
// commutative operands, and a report writes every NaN alike).
void expect_same(double kept, double direct, const char* what, double latitude, std::int32_t j) {
  if (std::isnan(kept) && std::isnan(direct)) return;
  ASSERT_EQ(bits(kept), bits(direct)) << what << ", latitude " << latitude << ", day " << j;
}

TEST(AstronomyCache, KeptDaysGiveTheBitsOfEtOverWholeYears) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double latitudes[] = {-90, -89.5, -66.6, -45, -0.0, 0, 23.44, 52.1, 66.6, 67, 80, 90, nan};
  // One cache for a run at one latitude, and one for them all in turn, as a grid's cells meet it.
  AstronomyCache shared;
  for (const double latitude : latitudes) {
    AstronomyCache own;
    // Three passes over days -400 to 800 (month 1 gives J = day), so that the days of the
    // calendar are computed in the first and kept in the others.
    for (int pass = 0; pass < 3; ++pass) {
      for (std::int32_t j = -400; j <= 800; ++j) {
        AstronomyCache& sky = pass == 1 ? shared : own;
        const Astronomy& kept = sky.of(j, latitude);
        expect_same(kept.distance, doda(j), "doda", latitude, j);
        expect_same(kept.declination, d(j), "d", latitude, j);
        expect_same(kept.hour_angle, omega(j, latitude), "omega", latitude, j);
        expect_same(kept.day_length, np(j, latitude), "np", latitude, j);
        expect_same(kept.extraterrestrial, qa(j, latitude), "qa", latitude, j);
        const double t = -10 + (j % 37), rh = 40 + (j % 61), n = (j % 13) * 1.1, u = 0.5 + j % 7;
        expect_same(et(kept, 0.23, 2.0, t, rh, n, u),
                    et(0.23, latitude, 2.0, 2000 + pass, 1, j, t, rh, n, u), "et", latitude, j);
      }
    }
  }
}

TEST(AstronomyCache, AGridsDaysAndLatitudesInTurnGiveTheBitsOfAstronomy) {
  // Days outer, latitudes inner, as a grid of rows meets them: the day's part and each
  // latitude's part kept apart, more latitudes than the cache keeps places for.
  AstronomyCache sky;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::int32_t j = -2; j <= 368; j += 3) {
      for (int row = 0; row <= 300; ++row) {
        const double latitude = -90 + row * 0.6;
        const Astronomy& kept = sky.of(j, latitude);
        const Astronomy direct = astronomy(j, latitude);
        expect_same(kept.distance, direct.distance, "distance", latitude, j);
        expect_same(kept.declination, direct.declination, "declination", latitude, j);
        expect_same(kept.hour_angle, direct.hour_angle, "hour angle", latitude, j);
        expect_same(kept.day_length, direct.day_length, "day length", latitude, j);
        expect_same(kept.extraterrestrial, direct.extraterrestrial, "qa", latitude, j);
      }
    }
  }
}

TEST(AstronomyCache, ManyDaysAtOnceGiveTheBitsOfAstronomy) {
  // Days in and out of the calendar, latitudes new and met before (a few repeated, most not),
  // polar ones and NaN, in blocks of every size about the routine's.
  std::mt19937_64 random(77);
  std::uniform_int_distribution<std::int32_t> day(-5, 371), pick(0, 9);
  std::uniform_real_distribution<double> anywhere(-90, 90);
  const double repeated[] = {
      52.1, -33.9, 0.0, -0.0, 78.2, 90, -90, 66.6, std::numeric_limits<double>::quiet_NaN(), 23.44};
  AstronomyCache sky;
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{2000}}) {
    std::vector<std::int32_t> j(size);
    std::vector<double> phi(size);
    for (std::size_t k = 0; k < size; ++k) {
      j[k] = day(random);
      const int which = pick(random);
      phi[k] = which < 5 ? repeated[which * 2 + k % 2] : anywhere(random);
      if (k % 10 != 0 && k < size / 2) j[k] = j[k - 1], phi[k] = phi[k - 1];  // a row's cells
    }
    std::vector<Astronomy> out(size);
    sky.of(j, phi, out);
    for (std::size_t k = 0; k < size; ++k) {
      const Astronomy direct = astronomy(j[k], phi[k]);
      expect_same(out[k].distance, direct.distance, "distance", phi[k], j[k]);
      expect_same(out[k].declination, direct.declination, "declination", phi[k], j[k]);
      expect_same(out[k].hour_angle, direct.hour_angle, "hour angle", phi[k], j[k]);
      expect_same(out[k].day_length, direct.day_length, "day length", phi[k], j[k]);
      expect_same(out[k].extraterrestrial, direct.extraterrestrial, "qa", phi[k], j[k]);
    }
  }
  std::vector<std::int32_t> j(3, 1);
  std::vector<double> phi(2, 0.0);
  std::vector<Astronomy> out(3);
  EXPECT_THROW(sky.of(j, phi, out), std::invalid_argument);
}

}  // namespace
}  // namespace hydrokit::penman
