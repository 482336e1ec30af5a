# Plots the mole fractions of zelcor --mixture's report saida-mistura.dat against T, on a
# logarithmic axis: H2O, O2, H2, H, O and OH of the mixture at each grid point.
# The grid's lines are the report's second block of data (index 1); the flame's line is not drawn.
#   in a window, which stays until it is closed:  gnuplot saida-mistura-x.gnu
#   to a PNG file, with no display needed:        gnuplot -e "png='saida-mistura-x.png'" saida-mistura-x.gnu
# Run it in the directory of the report. A fraction below 1.0E-99 is written with a three-digit
# exponent and no letter ("1.00000-150"), which gnuplot reads as a number of 1 or more: outside
# the axis, so not drawn; the axis starts at 1e-30, far above them.
set encoding utf8
if (exists("png")) { set terminal pngcairo size 900,600 font "sans,11"; set output png }
# Counted before the logarithmic axis, which would leave the temperatures out of range.
stats 'saida-mistura.dat' index 1 using 1 nooutput
marks = STATS_records <= 40 ? "linespoints pointsize 0.8" : "lines"
set title "MISTURA: FRAÇÕES MOLARES"
set xlabel "T (K)"
set ylabel "fração molar"
set logscale y
set yrange [1e-30:2]
set format x "%g"
set format y "10^{%T}"
set grid
set linetype 1 linecolor rgb '#1f4e9c'
set linetype 2 linecolor rgb '#c0392b'
set linetype 3 linecolor rgb '#2e8b3a'
set linetype 4 linecolor rgb '#7d3c98'
set linetype 5 linecolor rgb '#d35400'
set linetype 6 linecolor rgb '#17202a'
set key outside right top
set autoscale xfix
plot 'saida-mistura.dat' index 1 using 1:2 with @marks linewidth 2 title 'H_2O', \
     ''                  index 1 using 1:3 with @marks linewidth 2 title 'O_2', \
     ''                  index 1 using 1:4 with @marks linewidth 2 title 'H_2', \
     ''                  index 1 using 1:5 with @marks linewidth 2 title 'H', \
     ''                  index 1 using 1:6 with @marks linewidth 2 title 'O', \
     ''                  index 1 using 1:7 with @marks linewidth 2 title 'OH'
if (!exists("png") && strstrt(" qt wxt x11 windows aqua ", " ".GPVAL_TERM." ") > 0 \
    && strstrt(GPVAL_COMPILE_OPTIONS, "+MOUSE") > 0) { pause mouse close }
