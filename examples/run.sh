#!/usr/bin/env bash
# Builds the toolkit and runs each program on its example input, printing every report.
#   examples/run.sh
# Each example is examples/<program>.in, with examples/<program>.parameter.txt as the
# parameter.txt of its working directory where the program reads one. movavg is shown on the
# report that linfit writes for linfit.in, piped straight into it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset default -S "$root" >/dev/null
cmake --build --preset default >/dev/null
bin="$root/build/default/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run PROGRAM INPUT [PARAMETER]: in a working directory of its own
  local dir="$work/$1"
  mkdir -p "$dir"
  [ -n "${3:-}" ] && cp "$3" "$dir/parameter.txt"
  (cd "$dir" && "$bin/$1" <"$2")
}

for program in yearday penman monpet covstat linfit; do
  input="$root/examples/$program.in"
  [ -f "$input" ] || continue
  parameter="$root/examples/$program.parameter.txt"
  [ -f "$parameter" ] || parameter=""
  printf '==> %s < examples/%s.in\n' "$program" "$program"
  run "$program" "$input" "$parameter"
  echo
done

if [ -f "$root/examples/linfit.in" ] && [ -f "$root/examples/movavg.parameter.txt" ]; then
  printf '==> linfit < examples/linfit.in | movavg\n'
  mkdir -p "$work/chain/linfit" "$work/chain/movavg"
  cp "$root/examples/linfit.parameter.txt" "$work/chain/linfit/parameter.txt"
  cp "$root/examples/movavg.parameter.txt" "$work/chain/movavg/parameter.txt"
  (cd "$work/chain/linfit" && "$bin/linfit" <"$root/examples/linfit.in") |
    (cd "$work/chain/movavg" && "$bin/movavg")
fi
