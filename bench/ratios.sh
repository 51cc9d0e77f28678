#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs and floors as released (build/release, CMAKE_BUILD_TYPE Release) and prints,
# for each program against its floor, the median whole-process time of alternating runs on one
# core and their ratio, and the start-up cost above /bin/true. A floor is the least the program
# must do: a ratio below 1 means the floor is not one, and the script says so.
#   bench/ratios.sh [RUNS]        (CORE=n picks the core, default 2; BEFORE=dir adds the
#                                  programs of an earlier build, e.g. BEFORE=/work/base-build/bin;
#                                  CALLGRIND=1 adds the ratio of instructions counted by
#                                  callgrind, which a loaded machine does not disturb)
# Inputs: penman and linfit 1,000,000 records, covstat 100,000 data of 10 parameters, refet a
# station file of 1,000,000 days.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-9}
core=${CORE:-2}
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j 4 >/dev/null
bin="$root/build/release/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 0 >"$work/parameter.txt"
"$root/bench/inputs.sh" penman 1000000 >"$work/penman.in"
"$root/bench/inputs.sh" linfit 1000000 >"$work/linfit.in"
"$root/bench/inputs.sh" covstat 100000 >"$work/covstat.in"
"$root/bench/inputs.sh" refet 1000000 >"$work/refet.in"
# The arguments of each program (refet's site; the floor has it built in).
declare -A arguments=([refet]="--latitude 52.1 --elevation 10")

# Seconds of one run of "$@" with standard input $input, on the chosen core.
once() {
  local start stop
  start=$(date +%s%N)
  (cd "$work" && taskset -c "$core" "$@" <"$input" >/dev/null 2>&1) || true
  stop=$(date +%s%N)
  echo $((stop - start))
}
# Instructions of one run of "$@" with standard input $input, counted by callgrind.
instructions() {
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <"$input" \
    2>&1 >/dev/null | awk '/Collected/ { print $NF }')
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for program in penman linfit covstat refet; do
  input="$work/$program.in"
  : >"$work/p" && : >"$work/f" && : >"$work/b"
  for ((k = 0; k < runs; k++)); do
    # shellcheck disable=SC2086  # the arguments are words
    once "$bin/$program" ${arguments[$program]:-} >>"$work/p"
    once "$bin/${program}_floor" >>"$work/f"
    if [[ -n ${BEFORE:-} ]]; then once "$BEFORE/$program" ${arguments[$program]:-} >>"$work/b"; fi
  done
  p=$(median <"$work/p") f=$(median <"$work/f")
  line=$(awk -v p="$p" -v f="$f" -v name="$program" \
    'BEGIN { printf "%-8s product %.3f s, floor %.3f s, ratio %.2f", name, p / 1e9, f / 1e9, p / f }')
  if [[ -n ${CALLGRIND:-} ]]; then
    # shellcheck disable=SC2086  # the arguments are words
    pi=$(instructions "$bin/$program" ${arguments[$program]:-})
    fi=$(instructions "$bin/${program}_floor")
    line+=$(awk -v p="$pi" -v f="$fi" 'BEGIN { printf "; instructions %.3g / %.3g, ratio %.2f", p, f, p / f }')
  fi
  if awk -v p="$p" -v f="$f" -v pi="${pi:-1}" -v fi="${fi:-1}" 'BEGIN { exit !(p < f || pi < fi) }'; then
    line+="; below 1: the floor of $program is not a floor"
  fi
  if [[ -n ${BEFORE:-} ]]; then
    b=$(median <"$work/b")
    line+=$(awk -v b="$b" -v f="$f" 'BEGIN { printf "; before %.3f s, ratio %.2f", b / 1e9, b / f }')
  fi
  if [[ $program == penman || $program == refet ]]; then
    line+=$(awk -v p="$p" 'BEGIN { printf "; %.2f M days/s", 1e6 / p * 1e3 }')
  fi
  echo "$line"
done

# Start-up: 1000 runs of yearday on one date, against 1000 runs of /bin/true, alternating
# batches of 200.
echo "2024 7 15" >"$work/date.in"
input="$work/date.in"
batch() {
  local start stop
  start=$(date +%s%N)
  for ((i = 0; i < 200; i++)); do "$@" <"$input" >/dev/null 2>&1; done
  stop=$(date +%s%N)
  echo $(((stop - start) / 200))
}
: >"$work/t" && : >"$work/y" && : >"$work/yb"
taskset -cp "$core" $$ >/dev/null
for ((k = 0; k < 5; k++)); do
  batch /bin/true >>"$work/t"
  batch "$bin/yearday" >>"$work/y"
  if [[ -n ${BEFORE:-} ]]; then batch "$BEFORE/yearday" >>"$work/yb"; fi
done
t=$(median <"$work/t") y=$(median <"$work/y")
line=$(awk -v t="$t" -v y="$y" \
  'BEGIN { printf "start-up: %.3f ms above /bin/true, ratio %.2f", (y - t) / 1e6, y / t }')
if [[ -n ${CALLGRIND:-} ]]; then
  yi=$(instructions "$bin/yearday") ti=$(instructions /bin/true)
  line+=$(awk -v y="$yi" -v t="$ti" 'BEGIN { printf "; instructions %d / %d, ratio %.2f", y, t, y / t }')
fi
if [[ -n ${BEFORE:-} ]]; then
  yb=$(median <"$work/yb")
  line+=$(awk -v t="$t" -v y="$yb" 'BEGIN { printf "; before %.3f ms", (y - t) / 1e6 }')
fi
echo "$line"
