// SPDX-License-Identifier: MIT
// The routines' own behaviour: defined answers at the poles and around sunrise and sunset, NaN
// confined to its element, the span forms' contract and their bits against the scalar forms.
// The published values are checked by the conformance suite (validation/).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <hydrokit/refet/low_data.h>
#include <hydrokit/refet/reference_et.h>

namespace hydrokit::refet {
namespace {

// The same bits, any NaN being as good as another.
bool same_bits(double a, double b) {
  // Comparing bits is stricter than ==, which would let 0.0 pass for -0.0. NaN needs its own test
  // because its payload and sign may differ.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

TEST(Astronomy, PolarNightAndDayHaveDefinedAnswers) {
  struct Case {
    double latitude, j, hours, ra_zero;
  };
  // 21 June and 21 December beyond the polar circles, and the poles themselves.
  for (Case c : {Case{80, 172, 24, false}, Case{80, 355, 0, true}, Case{-80, 172, 0, true},
                 Case{-80, 355, 24, false}, Case{90, 172, 24, false}, Case{-90, 172, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.latitude << " deg, day " << c.j);
    // Exact equality: day length must be exactly 0 or 24, not a value rounded close to it.
    EXPECT_EQ(daylight_hours(c.latitude, c.j), c.hours);
    double ra = extraterrestrial_radiation(c.latitude, c.j);
    if (c.ra_zero) {
      EXPECT_EQ(ra, 0.0);
      EXPECT_EQ(solar_radiation_from_sunshine(0, 0, ra), 0.0);  // n/N with N = 0
      // With Rs and Rso both 0 their ratio is 0/0, which must not reach the result as NaN.
      EXPECT_TRUE(std::isfinite(net_longwave_radiation(-30, -40, 0.1, 0, 0)));
    } else {
      EXPECT_GT(ra, 40);
    }
  }
}

// The hourly Ra of eq. 28 limited to the sunlit part of each period must add up, over 24
// periods that tile a solar day, to the daily Ra of eq. 21: whatever the periods' offset from
// sunrise and sunset, across solar midnight and in polar day and night.
TEST(Astronomy, HoursStraddlingSunriseAndSunsetAddUpToTheDay) {
  // The latitudes cover both hemispheres, the equator, a pole and places on either side of the
  // polar circle.
  for (double latitude : {-89.0, -70.0, -45.5, 0.0, 13.73, 50.8, 66.0, 75.0, 90.0}) {
    for (double j : {1.0, 80.0, 172.0, 274.0, 355.0}) {
      for (double offset : {0.0, 0.25, 0.5, 0.83}) {
        double sum = 0;
        // Greenwich, so that clock time differs from solar time by the seasonal correction only.
        for (int hour = 0; hour < 24; ++hour) {
          // hour + offset is the period's midpoint. With offset 0 the first period runs from 23:30
          // to 00:30, across midnight; with 0.5 the periods are the clock hours.
          sum += extraterrestrial_radiation_period(latitude, 0, 0, j, hour + offset, 1.0);
        }
        // A tolerance, not equality, because 24 rounded terms are added.
        EXPECT_NEAR(sum, extraterrestrial_radiation(latitude, j), 1e-9)
            << latitude << " deg, day " << j << ", offset " << offset;
      }
    }
  }
}

TEST(Astronomy, PeriodWhollyAtNightHasNoRadiation) {
  // Centred on 02:30 on 1 October (day 274), well before sunrise: exactly zero, with no negative
  // remainder from a sun below the horizon.
  EXPECT_EQ(extraterrestrial_radiation_period(16.22, -16.25, -15, 274, 2.5), 0.0);
  EXPECT_EQ(extraterrestrial_radiation_period(80, 0, 0, 355, 12), 0.0);  // polar night at noon
}

TEST(Atmosphere, WindHeightBelowTheProfileIsNaN) {
  // In the FAO-56 wind profile the logarithm's argument is 67.8 z - 5.42, which at 0.05 m is
  // -2.03, so there is no answer to give.
  EXPECT_TRUE(std::isnan(wind_speed_at_2m(3, 0.05)));
  // At 2 m the profile's factor is 4.87 / ln(130.18), about 1.0002, so 3 becomes about 3.0007:
  // hence the tolerance of 1e-3.
  EXPECT_NEAR(wind_speed_at_2m(3, 2), 3, 1e-3);
}

// Every method for a range of finite physical inputs: latitude -90..90, every day, every hour.
TEST(Methods, NoNaNFromFinitePhysicalInputs) {
  for (double latitude = -90; latitude <= 90; latitude += 2.5) {
    for (int j = 1; j <= 366; ++j) {
      double ra = extraterrestrial_radiation(latitude, j);
      // Tied to ra so that it falls to 0 in polar night, where ratios to clear-sky radiation would
      // divide by zero.
      double rs = 0.5 * ra;
      // The inputs pair extremes: cold, dry and calm, or hot and windy. Equal tmax and tmin give
      // Hargreaves a temperature range of 0.
      double values[] = {
          fao56_daily(latitude, 500, j, -20, -35, 0.1, rs, 0),
          fao56_daily(latitude, 0, j, 45, 30, 4, rs, 10),
          asce_daily(Surface::short_crop, latitude, 3000, j, -20, -35, 0.1, rs, 0),
          asce_daily(Surface::tall_crop, latitude, 0, j, 45, 30, 4, rs, 10),
          asce_daily(Surface::short_crop, latitude, 0, j, 20, 10, 1, rs, 2, ClearSky::elevation),
          hargreaves_samani(latitude, j, 10, 10),
          priestley_taylor(latitude, 100, j, -30, -40, 0.05, rs),
          makkink(4000, -30, -40, rs),
          oudin(latitude, j, -30),
          hamon(latitude, j, -30),
          daylight_hours(latitude, j),
      };
      // ASSERT stops at the first bad value; with 73 latitudes and 366 days, one fault could
      // otherwise print thousands of lines.
      for (double v : values) ASSERT_TRUE(std::isfinite(v)) << latitude << " deg, day " << j;
      for (double t = 0.5; t < 24; t += 1) {
        double ra_hour = extraterrestrial_radiation_period(latitude, 30, 15, j, t);
        // The final number, or the one before ClearSky, is the Rs/Rso to use at night, when
        // ra_hour is 0 and the hour has no ratio of its own.
        double hours[] = {
            fao56_hourly(latitude, 30, 15, 200, j, t, -10, 0.2, 0.7 * ra_hour, 0, 0.8),
            asce_hourly(Surface::short_crop, latitude, 30, 15, 200, j, t, -10, 0.2, 0.5 * ra_hour,
                        1, 0.5),
            asce_hourly(Surface::tall_crop, latitude, 30, 15, 200, j, t, 40, 3, ra_hour, 8, 0.5,
                        ClearSky::elevation),
        };
        for (double v : hours) {
          ASSERT_TRUE(std::isfinite(v)) << latitude << " deg, day " << j << ", hour " << t;
        }
      }
    }
  }
}

TEST(Methods, NegativeResultsFollowEachMethodsRule) {
  // A polar-night day loses longwave radiation: Penman-Monteith gives it as computed.
  EXPECT_LT(fao56_daily(80, 0, 355, -20, -30, 0.05, 0, 0.5), 0);
  // The empirical methods stop at zero.
  EXPECT_EQ(priestley_taylor(80, 0, 355, -20, -30, 0.05, 0), 0.0);
  EXPECT_EQ(makkink(0, -20, -30, 0), 0.0);
  // Oudin's formula works on tmean + 5, here -1.
  EXPECT_EQ(oudin(45, 100, -6), 0.0);
  // Hargreaves works on tmean + 17.8, here -25 + 17.8 = -7.2.
  EXPECT_EQ(hargreaves_samani(45, 100, -20, -30), 0.0);
}

// Generated station-days, in the layout of a gridded archive: latitudes and days mixed, one
// input at a time replaced by NaN.
struct Days {
  std::vector<double> latitude, elevation, j, tmax, tmin, ea, rs, u2, t;
};
// n must be at least 24, since element 23 is overwritten below. The values follow from the index
// alone, so a failing element can be computed again.
Days days(std::size_t n) {
  Days d;
  for (std::size_t i = 0; i < n; ++i) {
    double x = static_cast<double>(i);
    d.latitude.push_back(-89.5 + std::fmod(x * 7.3, 179.0));
    d.elevation.push_back(std::fmod(x * 37.0, 2500.0));
    // Whole days from 1 to 366. As 13 and 366 have no common factor, each day comes up once in 366
    // elements; later ones meet a day again at another latitude, where the sun kept for the first
    // must not be reused.
    d.j.push_back(static_cast<double>(1 + (i * 13) % 366));
    d.tmin.push_back(-10 + std::fmod(x * 3.1, 30.0));
    // Adds 0 to 15 degrees to the same element's tmin, so tmax is never the lower.
    d.tmax.push_back(d.tmin.back() + std::fmod(x * 1.7, 15.0));
    d.ea.push_back(0.3 + std::fmod(x * 0.37, 2.0));
    d.rs.push_back(std::fmod(x * 2.9, 30.0));
    d.u2.push_back(std::fmod(x * 0.7, 6.0));
    d.t.push_back(0.5 + static_cast<double>(i % 24));
  }
  // Four different inputs in four different elements: the elements that come out NaN tell which
  // inputs a method reads.
  d.tmax[5] = NAN;
  d.latitude[11] = NAN;
  d.j[17] = NAN;
  d.rs[23] = NAN;
  return d;
}

TEST(Spans, GiveTheScalarBitsAndConfineNaN) {
  Days d = days(400);
  std::size_t n = d.j.size();
  std::vector<double> out(n);
  // Compares whatever out holds now, so each call must directly follow the span call it checks.
  // The default list fits methods that take all four spoiled inputs; the others pass their own.
  auto check = [&](const char* name, const std::function<double(std::size_t)>& scalar,
                   std::vector<std::size_t> nan = {5, 11, 17, 23}) {
    for (std::size_t i = 0; i < n; ++i) {
      // ASSERT leaves only this lambda, so the remaining methods are still checked.
      ASSERT_TRUE(same_bits(out[i], scalar(i))) << name << " element " << i;
      bool expected_nan = std::find(nan.begin(), nan.end(), i) != nan.end();
      EXPECT_EQ(std::isnan(out[i]), expected_nan) << name << " element " << i;
    }
  };
  fao56_daily(d.latitude, d.elevation, d.j, d.tmax, d.tmin, d.ea, d.rs, d.u2, out);
  check("fao56_daily", [&](std::size_t i) {
    return fao56_daily(d.latitude[i], d.elevation[i], d.j[i], d.tmax[i], d.tmin[i], d.ea[i],
                       d.rs[i], d.u2[i]);
  });
  for (Surface s : {Surface::short_crop, Surface::tall_crop}) {
    for (ClearSky c : {ClearSky::elevation, ClearSky::pressure_and_water}) {
      asce_daily(s, d.latitude, d.elevation, d.j, d.tmax, d.tmin, d.ea, d.rs, d.u2, out, c);
      check("asce_daily", [&](std::size_t i) {
        return asce_daily(s, d.latitude[i], d.elevation[i], d.j[i], d.tmax[i], d.tmin[i], d.ea[i],
                          d.rs[i], d.u2[i], c);
      });
    }
  }
  hargreaves_samani(d.latitude, d.j, d.tmax, d.tmin, out);
  // Takes no rs, so element 23 stays finite.
  check(
      "hargreaves_samani",
      [&](std::size_t i) { return hargreaves_samani(d.latitude[i], d.j[i], d.tmax[i], d.tmin[i]); },
      {5, 11, 17});
  priestley_taylor(d.latitude, d.elevation, d.j, d.tmax, d.tmin, d.ea, d.rs, out);
  check("priestley_taylor", [&](std::size_t i) {
    return priestley_taylor(d.latitude[i], d.elevation[i], d.j[i], d.tmax[i], d.tmin[i], d.ea[i],
                            d.rs[i]);
  });
  // Takes neither latitude nor day, so just the NaN of tmax and of rs come through.
  makkink(d.elevation, d.tmax, d.tmin, d.rs, out);
  check("makkink",
        [&](std::size_t i) { return makkink(d.elevation[i], d.tmax[i], d.tmin[i], d.rs[i]); },
        {5, 23});
  // tmax stands in for the mean temperature, which brings in the NaN at element 5.
  oudin(d.latitude, d.j, d.tmax, out);
  check("oudin", [&](std::size_t i) { return oudin(d.latitude[i], d.j[i], d.tmax[i]); },
        {5, 11, 17});
  hamon(d.latitude, d.j, d.tmax, out);
  check("hamon", [&](std::size_t i) { return hamon(d.latitude[i], d.j[i], d.tmax[i]); },
        {5, 11, 17});
}

// An hourly series carries the night's Rs/Rso forward from the afternoon: the span form must
// equal the scalar form given the value it carried.
TEST(Spans, HourlySeriesCarryTheNightCloudinessForward) {
  std::vector<double> j, t, temperature, ea, rs, u2;
  for (int day = 180; day < 183; ++day) {
    for (int hour = 0; hour < 24; ++hour) {
      j.push_back(day);
      t.push_back(hour + 0.5);
      // Lowest at hour 3 with 7 degrees, highest at hour 15 with 23.
      temperature.push_back(15 + 8 * std::sin((hour - 9) / 24.0 * 6.283));
      ea.push_back(1.2);
      double ra = extraterrestrial_radiation_period(50.8, 4.35, 15, day, hour + 0.5);
      // The first day is cloudier than the next two. With Rso near three quarters of Ra, Rs/Rso is
      // about 0.6 and then 0.93, so the value carried into the night changes and differs from the
      // starting 0.55.
      rs.push_back(ra * (day == 180 ? 0.45 : 0.7));
      u2.push_back(2);
    }
  }
  // The station's values have size 1 and serve all 72 hours.
  std::vector<double> lat{50.8}, lon{4.35}, tz{15}, z{100}, out(j.size());
  for (int asce = 0; asce < 2; ++asce) {
    if (asce) {
      asce_hourly(Surface::short_crop, lat, lon, tz, z, j, t, temperature, ea, rs, u2, 0.55, out);
    } else {
      fao56_hourly(lat, lon, tz, z, j, t, temperature, ea, rs, u2, 0.55, out);
    }
    // Starts at the value given to the span call; from here the loop repeats the carrying rule on
    // its own.
    double night = 0.55;
    bool carried = false;
    for (std::size_t i = 0; i < j.size(); ++i) {
      HourlyTerms h = asce ? asce_hourly_terms(Surface::short_crop, 50.8, 4.35, 15, 100, j[i], t[i],
                                               temperature[i], ea[i], rs[i], u2[i], night)
                           : fao56_hourly_terms(50.8, 4.35, 15, 100, j[i], t[i], temperature[i],
                                                ea[i], rs[i], u2[i], night);
      // Checked before night is updated: an hour may use only what earlier hours left.
      ASSERT_TRUE(same_bits(out[i], h.et)) << (asce ? "asce" : "fao56") << " hour " << i;
      double omega = solar_time_angle(t[i], 4.35, 15, j[i]);
      double omega_s = sunset_hour_angle(latitude_radians(50.8), solar_declination(j[i]));
      // An hour is 0.262 radians of solar angle, so the window lies about two to three hours
      // before sunset.
      bool before_sunset = omega >= omega_s - 0.79 && omega <= omega_s - 0.52;
      // ASCE takes over the ratio of each hour that has an observed one, FAO-56 only that of the
      // window before sunset.
      if (h.observed_cloudiness && (asce || before_sunset)) {
        carried = carried || h.relative_radiation != night;
        night = h.relative_radiation;
      }
    }
    // Guards the test itself: had the ratio stayed at 0.55 throughout, a span form that carried
    // nothing would pass as well.
    EXPECT_TRUE(carried);
  }
}

TEST(Spans, ABrokenContractNamesRoutineAndArgumentAndWritesNothing) {
  // With an output of 3, sizes 3 and 1 are allowed and 2 is not. The -1 fill shows whether
  // anything was written.
  std::vector<double> three{1, 2, 3}, two{1, 2}, one{45}, out(3, -1.0);
  struct Case {
    const char* expected;
    std::function<void()> call;
  };
  // Each case has one argument of the wrong size, in a different place; the u2 case gives an empty
  // span, which is refused like any other wrong size.
  Case cases[] = {
      {"fao56_daily: tmin",
       [&] { fao56_daily(one, one, three, three, two, three, three, three, out); }},
      {"asce_daily: latitude",
       [&] {
         asce_daily(Surface::tall_crop, two, one, three, three, three, three, three, three, out);
       }},
      {"fao56_hourly: u2",
       [&] { fao56_hourly(one, one, one, one, three, three, three, three, three, {}, 0.8, out); }},
      {"asce_hourly: t",
       [&] {
         asce_hourly(Surface::short_crop, one, one, one, one, three, two, three, three, three,
                     three, 0.8, out);
       }},
      {"hargreaves_samani: j", [&] { hargreaves_samani(one, two, three, three, out); }},
      {"priestley_taylor: rs",
       [&] { priestley_taylor(one, one, three, three, three, three, two, out); }},
      {"makkink: elevation", [&] { makkink(two, three, three, three, out); }},
      {"oudin: tmean", [&] { oudin(one, three, two, out); }},
      {"hamon: latitude", [&] { hamon(two, three, three, out); }},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.expected << ": no exception";
    } catch (const std::invalid_argument& e) {
      // rfind from position 0 tests that the message starts with the expected text; the sizes that
      // follow are left free.
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
    EXPECT_EQ(out, std::vector<double>(3, -1.0)) << c.expected;
  }
}

}  // namespace
}  // namespace hydrokit::refet
