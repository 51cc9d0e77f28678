#!/usr/bin/env bash
# Times penman on a million days of plausible weather at one temperate site (about 2700 years,
# date after date), three runs, and prints day records per second for each.
#   bench/penman_million.sh [DAYS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
days=${1:-1000000}
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default --target penman >/dev/null
bin="$root/build/default/bin/penman"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seasonal temperature, humidity and sunshine with day-to-day noise (a sum of uniforms), wind
# around 3.5 m/s, rain on about two days in five.
awk -v days="$days" 'BEGIN {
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
    leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
    j++; day++
    if (day > length_of[month] + (month == 2 && leap)) {
      day = 1; month++
      if (month > 12) { month = 1; year++; j = 1 }
    }
  }
}' >"$work/weather.in"
printf 'penman on %d day records (%d bytes of input)\n' "$days" "$(wc -c <"$work/weather.in")"

for run in 1 2 3; do
  start=$(date +%s%N)
  "$bin" <"$work/weather.in" >"$work/report"
  stop=$(date +%s%N)
  lines=$(wc -l <"$work/report")
  [ "$lines" -eq "$days" ] || { echo "penman wrote $lines lines, expected $days" >&2; exit 1; }
  awk -v ns=$((stop - start)) -v days="$days" -v run="$run" \
    'BEGIN { printf "run %d: %.3f s, %.2f million day records per second\n", run, ns / 1e9, days / ns * 1e3 }'
done
