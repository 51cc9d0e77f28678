#!/bin/sh
# SPDX-License-Identifier: MIT
# station.sh STATION.in: the trend of one station's daily series and the running mean of its
# residuals, in runs/STATION/ under the working directory: linfit in runs/STATION/fit, movavg
# in runs/STATION/smooth, each with its own parameter.txt (copied from linfit.parameter.txt
# and movavg.parameter.txt of the working directory), so that any number of stations can run
# at once without reading each other's files.
set -eu
station=$(basename "$1" .in)
run=runs/$station
mkdir -p "$run/fit" "$run/smooth"
cp linfit.parameter.txt "$run/fit/parameter.txt"
cp movavg.parameter.txt "$run/smooth/parameter.txt"
(cd "$run/fit" && linfit) <"$1" >"$run/fit/report"
(cd "$run/smooth" && movavg) <"$run/fit/report" >"$run/smooth/means"
