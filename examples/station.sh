#!/bin/sh
# SPDX-License-Identifier: MIT
# station.sh STATION.in: the trend of one station's daily series and the running mean of its
# residuals, in runs/STATION/ under the working directory: the linfit report in
# runs/STATION/report, the running means in runs/STATION/means. The selection and the window
# come from linfit.parameter.txt and movavg.parameter.txt of the working directory, read by
# name, and the files are named on the command line, so that a failing station's message names
# its file and any number of stations can run at once.
set -eu
station=$(basename "$1" .in)
run=runs/$station
mkdir -p "$run"
linfit --parameters linfit.parameter.txt "$1" >"$run/report"
movavg --parameters movavg.parameter.txt "$run/report" >"$run/means"
