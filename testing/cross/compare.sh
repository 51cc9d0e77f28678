#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# compare.sh [--no-denormal-flag] INPUTS BIN_A BIN_B [RUNNER_B...]: runs every program of the
# folder BIN_A, and of BIN_B through RUNNER_B (qemu-aarch64, say; nothing for a native run), on
# the inputs that testing/cross/inputs.py wrote into INPUTS, and compares standard output,
# standard error and exit status. Prints one line per program (runs, report lines, differences)
# and the first difference of each; exits 1 if anything differs.
# --no-denormal-flag: B runs on a machine without x86's denormal flag, so A's note of raised
# flags is compared without it (the notes name the flags the machine has).
set -uo pipefail
denormal=yes
if [ "${1:-}" = --no-denormal-flag ]; then
  denormal=no
  shift
fi
inputs=$(realpath "$1") a=$(realpath "$2") b=$(realpath "$3")
shift 3
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# run SIDE PROGRAM INPUT [PARAMETER]: one run in a fresh folder, with the command line in the
# array args; its out, err and rc stay there.
args=()
run() {
  local side=$1 program=$2 input=$3 parameter=${4:-} dir="$work/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  [ -n "$parameter" ] && cp "$parameter" "$dir/parameter.txt"
  if [ "$side" = a ]; then
    (cd "$dir" && "$a/$program" "${args[@]}" <"$input" >out 2>err; echo $? >rc)
    if [ "$denormal" = no ]; then
      sed -i -e '/flags raised: denormal$/d' -e 's/, denormal$//' "$dir/err"
    fi
  else
    (cd "$dir" && "${runner[@]}" "$b/$program" "${args[@]}" <"$input" >out 2>err; echo $? >rc)
  fi
}

# same PROGRAM INPUT [PARAMETER]: both sides on one input; counts and reports a difference.
same() {
  run a "$@"
  run b "$@"
  runs=$((runs + 1))
  lines=$((lines + $(wc -l <"$work/a/out")))
  local k
  for k in out err rc; do
    if ! cmp -s "$work/a/$k" "$work/b/$k"; then
      differ=$((differ + 1))
      if [ "$differ" -eq 1 ]; then
        echo "  $1 $(basename "$2") ${3:+$(basename "$3")}: $k differs"
        diff "$work/a/$k" "$work/b/$k" | head -n 6 | sed 's/^/    /'
      fi
      return
    fi
  done
}

for program in yearday penman monpet covstat linfit movavg refet; do
  runs=0 lines=0 differ=0
  case $program in
  yearday | monpet)
    while IFS= read -r record; do
      printf '%s\n' "$record" | tr '|' '\n' >"$work/record.in"
      same "$program" "$work/record.in"
    done <"$inputs/$program.runs" ;;
  penman | covstat)
    for input in "$inputs/$program"*.in; do same "$program" "$input"; done ;;
  linfit)
    for input in "$inputs"/linfit*.in; do same linfit "$input" "${input%.in}.par"; done ;;
  movavg)
    # movavg reads linfit's reports, as in the pipe linfit | movavg.
    for input in "$inputs"/linfit*.in; do
      run a linfit "$input" "${input%.in}.par"
      cp "$work/a/out" "$work/listing.in"
      for parameter in "$inputs"/movavg*.par; do same movavg "$work/listing.in" "$parameter"; done
    done ;;
  refet)
    while IFS='|' read -r station command_line; do
      read -r -a args <<<"$command_line"
      same refet "$inputs/$station"
    done <"$inputs/refet.runs"
    args=() ;;
  esac
  echo "$program: $runs runs, $lines report lines, $differ differ"
  [ "$differ" -eq 0 ] || status=1
done
exit $status
