#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# plot.sh OUTPUT.png: the tutorial's figure, drawn by examples/trend.gnuplot from the reports
# that the build's linfit and movavg write for the example series, each program in a directory
# of its own. `cmake --build --preset default --target tutorial_plot` redraws docs/trend.png.
set -euo pipefail
output=$(realpath "$1")
examples=$HYDROKIT_SOURCE/examples
bin=$HYDROKIT_BUILD/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fit" "$work/smooth"
cp "$examples/linfit.parameter.txt" "$work/fit/parameter.txt"
cp "$examples/movavg.parameter.txt" "$work/smooth/parameter.txt"
(cd "$work/fit" && "$bin/linfit") <"$examples/linfit.in" >"$work/fit/report"
(cd "$work/smooth" && "$bin/movavg") <"$work/fit/report" >"$work/smooth/means"
# gnuplot draws to a name of its own, moved to OUTPUT after: a path pasted into gnuplot's code
# would be read as code (an apostrophe ends the string, and what follows runs).
(cd "$work" && gnuplot "$examples/trend.gnuplot")
mv "$work/trend.png" "$output"
