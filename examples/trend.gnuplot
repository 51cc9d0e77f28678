# SPDX-License-Identifier: MIT
# Draws a linfit report (the series and its fitted straight line) above a movavg report (the
# residuals and their running mean) into one PNG:
#   gnuplot trend.gnuplot
#   gnuplot -e "report='fit/report'; means='smooth/means'; output='trend.png'" trend.gnuplot
# Both reports are read as written: the header lines of linfit begin with # and are passed
# over, and the lines of movavg before the first full window have no mean to draw.
if (!exists("report")) report = 'fit/report'
if (!exists("means")) means = 'smooth/means'
if (!exists("output")) output = 'trend.png'

set terminal pngcairo size 900,640 font "sans,10"
set output output
set multiplot layout 2,1 title "Daily series, its straight-line trend, and the running mean of the residuals"
set grid
set key top left opaque box
set xrange [0:1095]
set xtics 0,365
set mxtics 4
set xlabel "day"
set lmargin 10

set ylabel "value"
plot report using 1:2 with lines lc rgb "#8aa8c8" title "observed", \
     report using 1:3 with lines lw 2 lc rgb "#c03020" title "fitted: a + b * day"

set ylabel "residual"
plot means using 1:2 with lines lc rgb "#8aa8c8" title "residual", \
     means using 1:3 with lines lw 2 lc rgb "#208040" title "running mean over one year"
unset multiplot
