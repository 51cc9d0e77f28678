#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes a generated input of COUNT records for PROGRAM to standard output (deterministic):
#   bench/inputs.sh penman|linfit|covstat|refet COUNT
# penman: plausible weather at one temperate site, date after date from 1 January 1990;
# linfit: a daily series with a trend, a season and noise (parameter.txt 0 fits it all);
# covstat: COUNT data of 10 parameters with their uncertainties;
# refet: a station's CSV file of COUNT days from 1 January 1990, the day's extremes of
# temperature and humidity, wind at 2 m and sunshine.
set -euo pipefail
program=$1 count=$2
# The day after year-month-day (j its ordinal day), for the generators of daily data.
next_day='function next_day() {
  leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
  j++; day++
  if (day > length_of[month] + (month == 2 && leap)) {
    day = 1; month++
    if (month > 12) { month = 1; year++; j = 1 }
  }
}'
case $program in
penman)
  # Seasonal temperature, humidity and sunshine with day-to-day noise (a sum of uniforms),
  # wind around 3.5 m/s, rain on about two days in five.
  awk -v days="$count" "$next_day"' BEGIN {
    srand(1990)
    split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
    pi = 3.141592653589793
    printf "0.23 1.0 52.1 2.0 %d\n", days
    year = 1990; month = 1; day = 1; j = 1
    for (i = 0; i < days; i++) {
      season = cos(2 * pi * (j - 200) / 365.25)
      noise = rand() + rand() + rand() - 1.5
      t = 9.5 + 8 * season + 5 * noise
      rh = 78 - 10 * season + 12 * (rand() + rand() - 1); if (rh > 100) rh = 100
      sun = (4.5 + 3.5 * season) * (0.2 + 1.6 * rand())
      wind = 3.5 + 3 * (rand() + rand() - 1); if (wind < 0.1) wind = 0.1
      rain = rand() < 0.4 ? -4 * log(rand() + 1e-9) : 0
      printf "%d %d %d %.1f %.0f %.1f %.1f %.1f\n", year, month, day, t, rh, sun, wind, rain
      next_day()
    }
  }' ;;
linfit)
  awk -v n="$count" 'BEGIN {
    srand(1991)
    printf "%d\n", n
    for (i = 1; i <= n; i++)
      printf "%.1f %.3f\n", i / 10, 12 + 0.0001 * i + 5 * sin(i / 58.1) + 2 * (rand() - 0.5)
  }' ;;
covstat)
  awk -v n="$count" 'BEGIN {
    srand(1992)
    printf "%d 10\n", n
    for (i = 1; i <= n; i++) {
      line = ""
      for (j = 1; j <= 10; j++) line = line sprintf("%.4f ", j * 10 + 3 * (rand() + rand() - 1))
      for (j = 1; j <= 10; j++) line = line sprintf("%.3f ", 0.1 + rand())
      print line
    }
  }' ;;
refet)
  awk -v days="$count" "$next_day"' BEGIN {
    srand(1993)
    split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
    pi = 3.141592653589793
    print "date,tmax,tmin,rhmax,rhmin,wind,sunshine"
    year = 1990; month = 1; day = 1; j = 1
    for (i = 0; i < days; i++) {
      season = cos(2 * pi * (j - 200) / 365.25)
      t = 9.5 + 8 * season + 4 * (rand() + rand() - 1)
      range = 4 + 6 * rand()
      rhmax = 85 + 14 * rand(); rhmin = 35 + 40 * rand()
      wind = 3 + 2.5 * (rand() + rand() - 1)
      sun = (4.5 + 3.5 * season) * (0.2 + 1.6 * rand())
      printf "%04d-%02d-%02d,%.1f,%.1f,%.0f,%.0f,%.1f,%.1f\n", year, month, day, t + range / 2,
             t - range / 2, rhmax, rhmin, wind, sun
      next_day()
    }
  }' ;;
*) echo "inputs.sh: no generator for $program" >&2; exit 2 ;;
esac
