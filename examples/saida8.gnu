# Plots zelcor's table report saida8.dat, for the six gases:
#   thermal conductivity, W/(m.K).
# One line per temperature, 7 fields of 13 columns: T (K), H2O, O2, H2, H, O, OH.
#   in a window, which stays until it is closed:  gnuplot saida8.gnu
#   to a PNG file, with no display needed:        gnuplot -e "png='saida8.png'" saida8.gnu
# Run it in the directory of the report. A value below 1.0E-99 in magnitude would be written
# with a three-digit exponent and no letter ("1.00000-150"), which gnuplot misreads; these
# tables never hold one.
set encoding utf8
if (exists("png")) { set terminal pngcairo size 900,600 font "sans,11"; set output png }
set title "CONDUTIVIDADE TÉRMICA"
set xlabel "T (K)"
set ylabel "k (W/(m.K))"
set grid
# One tick format per axis: plain decimals, never a switch to powers of ten within an axis.
set format x "%g"
set format y "%g"
# Six dark colours that stay apart on a white ground (the defaults include a pale yellow).
set linetype 1 linecolor rgb '#1f4e9c'
set linetype 2 linecolor rgb '#c0392b'
set linetype 3 linecolor rgb '#2e8b3a'
set linetype 4 linecolor rgb '#7d3c98'
set linetype 5 linecolor rgb '#d35400'
set linetype 6 linecolor rgb '#17202a'
set key outside right top
set autoscale xfix
# Markers show the points of a short table; beyond a few dozen they would merge into thick lines.
stats 'saida8.dat' using 1 nooutput
marks = STATS_records <= 40 ? "linespoints pointsize 0.8" : "lines"
plot 'saida8.dat' using 1:2 with @marks linewidth 2 title 'H_2O', \
     ''            using 1:3 with @marks linewidth 2 title 'O_2', \
     ''            using 1:4 with @marks linewidth 2 title 'H_2', \
     ''            using 1:5 with @marks linewidth 2 title 'H', \
     ''            using 1:6 with @marks linewidth 2 title 'O', \
     ''            using 1:7 with @marks linewidth 2 title 'OH'
# Wait only for a window: a PNG, or a gnuplot without a window terminal, has none to close.
if (!exists("png") && strstrt(" qt wxt x11 windows aqua ", " ".GPVAL_TERM." ") > 0 \
    && strstrt(GPVAL_COMPILE_OPTIONS, "+MOUSE") > 0) { pause mouse close }
