// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/penman/formulas.h>

#include "penman/et_paths.h"

namespace hydrokit::penman {
namespace {

constexpr double pi = 3.141592653589793;

// 15 July of a common year at 50° N: albedo 0.23, z = 2 m, T = 20 °C, RH = 70 %, 8 h of
// sunshine, wind 2 m/s. Reference values to the digits they are published with.
TEST(Formulas, WorkedDay) {
  const double t = 20, rh = 70, albedo = 0.23, phi = 50, z = 2, n = 8, u = 2;
  const std::int32_t j = calendar::doy(1, 7, 15);
  ASSERT_EQ(j, 196);
  struct Case {
    const char* name;
    double value, expected, tolerance;
  };
  const Case cases[] = {
      {"es", es(t), 23.4, 0.05},
      {"de", de(t), 1.45, 0.005},
      {"ea", ea(t, rh), 16.4, 0.05},
      {"l", l(t), 2.45, 0.005},
      {"f", f(u, z), 0.54, 0.005},
      {"doda", doda(j), 1.02, 0.005},
      {"d", d(j), 0.38, 0.005},
      {"omega", omega(j, phi), 2.07, 0.005},
      {"np", np(j, phi), 15.8, 0.05},
      {"qa", qa(j, phi), 40.4, 0.05},
      {"s", s(j, albedo, phi, t, rh, n), 9.49, 0.005},
      {"et", et(albedo, phi, z, 1, 7, 15, t, rh, n, u), 3.84, 0.005},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
}

TEST(Formulas, EquatorHasTwelveHourDaysAllYear) {
  for (std::int32_t j = 1; j <= 366; ++j) {
    EXPECT_EQ(omega(j, 0.0), pi / 2) << "day " << j;
    EXPECT_EQ(np(j, 0.0), 12.0) << "day " << j;
  }
}

TEST(Formulas, DistanceAndDeclinationPeakOnTheirDays) {
  EXPECT_EQ(doda(186), 1 + 0.01676);
  EXPECT_EQ(d(173), 23.45 * pi / 180);
  for (std::int32_t j = 1; j <= 366; ++j) {
    EXPECT_LE(doda(j), doda(186)) << "day " << j;
    EXPECT_LE(d(j), d(173)) << "day " << j;
  }
  // The slow rates (0.977 and 0.966 degrees a day) put the minima half a cycle away, not at
  // half a year: the declination is still well above its minimum on day 356.
  EXPECT_GT(d(356), -23.45 * pi / 180 * 0.999);
  EXPECT_LT(d(173 + 186), -23.45 * pi / 180 * 0.999);
}

TEST(Formulas, WindFunctionAtTwoMetresNeedsNoHeightCorrection) {
  for (double u : {0.0, 0.5, 2.0, 7.3, 25.0}) {
    EXPECT_NEAR(f(u, 2.0), 0.26 * (1 + 0.54 * u), 1e-14) << "u " << u;
  }
  // Measured higher up, the same wind is reduced.
  EXPECT_LT(f(3.0, 10.0), f(3.0, 2.0));
}

TEST(Formulas, SaturatedAirLeavesOnlyTheRadiationTerm) {
  const double albedo = 0.23, phi = 50, z = 2, t = 20, rh = 100, n = 8, u = 6;
  const std::int32_t j = calendar::doy(1, 7, 15);
  EXPECT_NEAR(ea(t, rh), es(t), 1e-14 * es(t));
  const double delta = de(t);
  const double radiation = (delta / (delta + 0.662)) * (s(j, albedo, phi, t, rh, n) / l(t));
  EXPECT_NEAR(et(albedo, phi, z, 1, 7, 15, t, rh, n, u), radiation, 1e-13);
  // Above saturation the aerodynamic term turns negative.
  EXPECT_LT(et(albedo, phi, z, 1, 7, 15, t, 110.0, n, u), radiation);
}

TEST(Formulas, WhiteSurfaceHasNoShortWaveGain) {
  const std::int32_t j = 196;
  const double phi = 50, t = 20, rh = 70, n = 8;
  const double black = s(j, 0.0, phi, t, rh, n);
  const double white = s(j, 1.0, phi, t, rh, n);
  EXPECT_LT(white, 0);
  EXPECT_NEAR(black - white, qa(j, phi) * (0.18 + n * 0.55 / np(j, phi)), 1e-12);
}

// Arguments outside the range of a formula give IEEE results, never a clamped value.
TEST(Formulas, OutOfRangeArgumentsFlowAsIeeeValues) {
  EXPECT_EQ(es(-237.3), 0.0);  // 10 to the power minus infinity
  EXPECT_TRUE(std::isnan(de(-237.3)));
  EXPECT_TRUE(std::isinf(f(2.0, 0.01)));
  EXPECT_EQ(f(2.0, 0.0), 0.26);  // the logarithm is minus infinity: no wind at all
  EXPECT_TRUE(std::isnan(f(2.0, -3.0)));
  EXPECT_TRUE(std::isnan(s(196, 0.23, 50.0, 20.0, -5.0, 8.0)));
  // Polar night at 80° N in December and polar day in June.
  for (std::int32_t j : {355, 172}) {
    EXPECT_TRUE(std::isnan(omega(j, 80.0))) << "day " << j;
    EXPECT_TRUE(std::isnan(np(j, 80.0))) << "day " << j;
    EXPECT_TRUE(std::isnan(qa(j, 80.0))) << "day " << j;
    EXPECT_TRUE(std::isnan(s(j, 0.23, 80.0, 0.0, 80.0, 0.0))) << "day " << j;
  }
  EXPECT_TRUE(std::isnan(et(0.23, 80.0, 2.0, 2001, 12, 21, 0.0, 80.0, 0.0, 3.0)));
  // More sunshine than day length is used as it is.
  EXPECT_GT(s(196, 0.23, 50.0, 20.0, 70.0, 20.0), s(196, 0.23, 50.0, 20.0, 70.0, 15.0));
}

// et() evaluates each shared block once; it must give exactly the bits of the plain
// composition of the public functions. A NaN only has to stay a NaN: its sign and payload
// depend on the order in which the compiler places the operands of a commutative operation.
double composed_et(double albedo, double phi, double z, std::int32_t year, std::int32_t month,
                   std::int32_t day, double t, double rh, double n, double u) {
  const std::int32_t j = calendar::doy(year, month, day);
  const double gamma = 0.662;
  const double delta = de(t);
  const double radiation = (delta / (delta + gamma)) * (s(j, albedo, phi, t, rh, n) / l(t));
  const double aerodynamic = ((gamma / (delta + gamma)) * f(u, z)) * (es(t) - ea(t, rh));
  return aerodynamic + radiation;
}

TEST(Formulas, EtMatchesThePlainCompositionBitForBit) {
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> albedo(-0.2, 1.2), phi(-90, 90), z(-1, 30), t(-60, 60),
      rh(-10, 120), n(-1, 25), u(-1, 40);
  std::uniform_int_distribution<std::int32_t> year(-3000, 3000), month(1, 13), day(-40, 400);
  for (int i = 0; i < 200000; ++i) {
    const double a = albedo(random), p = phi(random), h = z(random), tt = t(random), r = rh(random),
                 s_ = n(random), w = u(random);
    const std::int32_t y = year(random), m = month(random), dd = day(random);
    const double fused = et(a, p, h, y, m, dd, tt, r, s_, w);
    const double plain = composed_et(a, p, h, y, m, dd, tt, r, s_, w);
    if (std::isnan(fused) && std::isnan(plain)) continue;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fused), std::bit_cast<std::uint64_t>(plain))
        << "albedo " << a << " phi " << p << " z " << h << " date " << y << "-" << m << "-" << dd
        << " T " << tt << " RH " << r << " n " << s_ << " u " << w;
  }
}

bool same_or_both_nan(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

// Every path this processor runs, against the scalar et() of each day.
TEST(Formulas, EtOfManyDaysIsEtOfEachBitForBit) {
  std::mt19937_64 random(1222);
  std::uniform_real_distribution<double> albedo(-0.2, 1.2), phi(-90, 90), z(-1, 30), t(-60, 60),
      rh(-10, 120), n(-1, 25), u(-1, 40);
  std::uniform_int_distribution<std::int32_t> j(-10, 380);
  // More days than one block holds, and a last block of a few.
  const std::size_t size = 1000;
  std::vector<Astronomy> sky(size);
  std::vector<double> a(size), h(size), tt(size), r(size), s_(size), w(size), out(size);
  for (std::size_t k = 0; k < size; ++k) {
    sky[k] = astronomy(j(random), phi(random));
    // One height over blocks, runs of heights that give no logarithm, then a new one each day.
    const double odd_heights[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 2.0};
    a[k] = albedo(random), tt[k] = t(random);
    h[k] = k < 500 ? 2.0 : k < 700 ? odd_heights[k / 7 % 4] : z(random);
    r[k] = rh(random), s_[k] = n(random), w[k] = u(random);
  }
  tt[3] = std::numeric_limits<double>::quiet_NaN(), tt[4] = -237.3, tt[5] = 1e300;
  ASSERT_FALSE(detail::et_paths().empty());
  for (const detail::EtPath& path : detail::et_paths()) {
    detail::et_by(path, sky, a, h, tt, r, s_, w, out);
    for (std::size_t k = 0; k < size; ++k) {
      const double one = et(sky[k], a[k], h[k], tt[k], r[k], s_[k], w[k]);
      EXPECT_TRUE(same_or_both_nan(out[k], one)) << path.name << ", day " << k;
    }
  }
  std::vector<double> fewer(size - 1);
  EXPECT_THROW(et(sky, a, h, fewer, r, s_, w, out), std::invalid_argument);
  try {
    et(sky, a, h, tt, r, s_, fewer, out);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "penman::et: argument 'u' holds 999 values, not the 1000 of 'out'");
  }
}

// The square root of ea, whose argument is below zero where RH is: each path gives the scalar
// et()'s bits (its NaN included, the only one in play) and leaves errno as it does. The day is
// one of eight, so that a vector path takes it in a full vector.
TEST(Formulas, EtOfManyDaysTakesTheSquareRootAsTheScalarForm) {
  const Astronomy sky = astronomy(196, 50.0);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double humidity : {-5.0, -0.0, 0.0, 70.0, -inf, -1e-300, nan, -nan}) {
    const std::size_t size = 8, day = 5;
    std::vector<Astronomy> skies(size, sky);
    std::vector<double> a(size, 0.23), h(size, 2.0), tt(size, 20.0), r(size, 70.0), s_(size, 8.0),
        w(size, 2.0), out(size);
    r[day] = humidity;
    errno = 0;
    const double one = et(sky, 0.23, 2.0, 20.0, humidity, 8.0, 2.0);
    const int scalar_errno = errno;
    for (const detail::EtPath& path : detail::et_paths()) {
      errno = 0;
      detail::et_by(path, skies, a, h, tt, r, s_, w, out);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(out[day]), std::bit_cast<std::uint64_t>(one))
          << path.name << ", RH " << humidity;
      EXPECT_EQ(errno, scalar_errno) << path.name << ", RH " << humidity;
    }
  }
}

}  // namespace
}  // namespace hydrokit::penman
