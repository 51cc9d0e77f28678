#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# plot_test.sh: the figure of the tutorial can be drawn from the programs' reports without a
# word from gnuplot, and gives a PNG of the size of the committed docs/trend.png, also in folders
# whose names hold quotes, or what gnuplot would run if the name reached its code.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for folder in "$work/it's \"here\"" "$work/a'.system('touch $work/ran').'b"; do
  mkdir -p "$folder"
  status=0
  messages=$(bash "$HYDROKIT_SOURCE/packaging/plot.sh" "$folder/trend.png" 2>&1) || status=$?
  if [ $status -ne 0 ] || [ -n "$messages" ]; then
    printf 'plot.sh %s: exit status %s, and said:\n%s\n' "$folder" "$status" "$messages" >&2
    exit 1
  fi
  [ ! -e "$work/ran" ] || { echo "plot.sh ran a command from the output path" >&2; exit 1; }
  mv "$folder/trend.png" "$work/trend.png"
done
png_size() {  # the signature, then width and height from the IHDR chunk
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "$1: not a PNG" >&2; return 1; }
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*2^24 + $2*2^16 + $3*2^8 + $4 "x" $5*2^24 + $6*2^16 + $7*2^8 + $8 }'
}
drawn=$(png_size "$work/trend.png")
committed=$(png_size "$HYDROKIT_SOURCE/docs/trend.png")
[ "$drawn" = "$committed" ] || { echo "drawn $drawn, docs/trend.png is $committed" >&2; exit 1; }
echo "trend.png drawn, $drawn"
