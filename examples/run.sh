#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# examples/run.sh: the first command on a fresh clone. Installs what building needs and the
# machine lacks (Debian, as root; otherwise it names the packages and stops), builds the seven
# programs into build/default/bin (no tests: .ci/test builds and runs those), and runs each on
# its example in examples/, showing the first lines of each report and writing the whole
# reports to build/examples/. movavg smooths the report that linfit writes for linfit.in, piped
# straight into it. Each example is examples/<program>.in, with examples/<program>.parameter.txt
# as the parameter.txt of its working directory where the program reads one; refet's is the
# station file examples/station.csv, its site on the command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source .ci/packages.sh
need_packages examples/run.sh build

programs=(yearday penman monpet covstat linfit movavg refet)
log=build/examples.log
mkdir -p build
if ! { cmake --preset default && cmake --build --preset default --target "${programs[@]}"; } \
    >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "examples/run.sh: the build failed; its whole log is $log" >&2
  exit 1
fi
bin=build/default/bin
out=build/examples
rm -rf "$out"
mkdir -p "$out"

show() {  # show REPORT COMMAND: the report's first and last lines, and where it all is
  local lines
  lines=$(wc -l <"$1")
  printf '==> %s > %s (%s line%s)\n' "$2" "$1" "$lines" "$([ "$lines" -eq 1 ] || echo s)"
  if [ "$lines" -le 6 ]; then
    cat "$1"
  else
    head -n 3 "$1"
    echo "    ..."
    tail -n 2 "$1"
  fi
  echo
}

run() {  # run PROGRAM: on its example, in a working directory of its own
  local program=$1 dir="$out/$1"
  mkdir -p "$dir"
  [ -f "examples/$program.parameter.txt" ] && cp "examples/$program.parameter.txt" "$dir/parameter.txt"
  (cd "$dir" && "$root/$bin/$program" "$root/examples/$program.in") >"$out/$program.out"
  show "$out/$program.out" "$program examples/$program.in"
}

for program in yearday penman monpet covstat linfit; do run "$program"; done

mkdir -p "$out/fit" "$out/smooth"
cp examples/linfit.parameter.txt "$out/fit/parameter.txt"
cp examples/movavg.parameter.txt "$out/smooth/parameter.txt"
(cd "$out/fit" && "$root/$bin/linfit" "$root/examples/linfit.in") |
  (cd "$out/smooth" && "$root/$bin/movavg") >"$out/movavg.out"
show "$out/movavg.out" "linfit examples/linfit.in | movavg"

site=(--latitude 52.1 --elevation 10 --wind-height 10)
"$bin/refet" "${site[@]}" examples/station.csv >"$out/refet.out" 2>/dev/null
show "$out/refet.out" "refet ${site[*]} examples/station.csv"

echo "The programs are in $bin: export PATH=\"\$PWD/$bin:\$PATH\" puts them on PATH."
echo "Every test: .ci/test"
