// SPDX-License-Identifier: MIT
// Calls hydrokit's routines the way a user's model does, printing what they return so that the
// test can compare it with known values.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <hydrokit/calendar/doy.h>
#include <hydrokit/covstat/covstat.h>
#include <hydrokit/io/layout.h>
#include <hydrokit/io/record_reader.h>
#include <hydrokit/io/record_writer.h>
#include <hydrokit/linfit/linfit.h>
#include <hydrokit/monpet/monthly_pet.h>
#include <hydrokit/movavg/running_mean.h>
#include <hydrokit/penman/formulas.h>

namespace {

void day_of_year() {
  const std::int32_t year = 400, month = 3, day = 1;
  std::printf("doy(400, 3, 1) = %d\n", hydrokit::calendar::doy(year, month, day));
}

// A report of the user's own, read and written through the record layer.
void yearday_in_process() {
  static constexpr hydrokit::io::Layout format{hydrokit::io::IntegerField{3, 3}};
  hydrokit::io::RecordReader input("standard input", std::string_view("4 2 29\n"));
  std::string report;
  hydrokit::io::RecordWriter output(report);
  std::int32_t year = 0, month = 0, day = 0;
  input.read(year, month, day);
  output.write(format, hydrokit::calendar::doy(year, month, day));
  output.flush();
  std::printf("yearday: report %s", report.c_str());
}

void weighted_statistics() {
  // Two data of two parameters, stored by columns.
  const std::vector<double> x{1, 3, 1, 5}, dx{1, 1, 1, 0.5};
  const auto s = hydrokit::covstat::covstat({x, 2, 2, 2}, {dx, 2, 2, 2});
  std::printf("covstat: ave %g %g, cov(1,2) %g, cor(2,1) %g\n", s.means[0], s.means[1],
              s.covariance[2], s.correlation[1]);
}

void monthly_evapotranspiration() {
  const std::array<double, 12> temperature{-2, 0.5, 4, 8.5, 13, 16.5, 18.5, 18, 14, 9, 4, 0};
  const std::array<double, 12> factor{0.74, 0.78, 1.02, 1.15, 1.33, 1.36,
                                      1.37, 1.25, 1.06, 0.97, 0.76, 0.70};
  const std::array<std::int32_t, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const auto year = hydrokit::monpet::monthly_pet(800, temperature, factor, days);
  std::printf("monpet: heat index %.3g, Etot %.3g mm, July %.3g mm\n", year.heat_index,
              year.evapotranspiration, year.table[6].evapotranspiration);
}

// A day in July at 50 °N: albedo 0.23, wind at 2 m, 20 °C, 70 %, 8 h of sunshine, 2 m/s.
void penman_day() {
  const double albedo = 0.23, latitude = 50, height = 2, t = 20, rh = 70, sunshine = 8, wind = 2;
  const std::int32_t year = 1, month = 7, day = 15;
  std::printf("penman: et %.3g mm/day\n", hydrokit::penman::et(albedo, latitude, height, year,
                                                               month, day, t, rh, sunshine, wind));
}

void trend_and_running_mean() {
  const std::vector<double> x{1, 2, 3, 4}, y{1, 3, 2, 5};
  const auto line = hydrokit::linfit::linfit(x, y);
  std::printf("linfit: a %.3g, b %.3g, da %.3g, db %.3g, r2 %.3g\n", line.a, line.b, line.da,
              line.db, line.r2);
  std::vector<double> means(3);
  hydrokit::movavg::running_mean(y, 2, means);
  std::printf("movavg: %g %g %g\n", means[0], means[1], means[2]);
}

}  // namespace

int main() {
  day_of_year();
  yearday_in_process();
  weighted_statistics();
  monthly_evapotranspiration();
  penman_day();
  trend_and_running_mean();
}
