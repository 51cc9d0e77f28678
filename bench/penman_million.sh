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

"$root/bench/inputs.sh" penman "$days" >"$work/weather.in"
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
