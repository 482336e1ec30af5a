# Plots the ratio of specific heats of zelcor --mixture's report saida-mistura.dat against T:
# the frozen gas's cp/cv and the isentropic exponent at equilibrium, gamma_s = (d ln p/d ln rho)s.
# The grid's lines are the report's second block of data (index 1); the flame's line is not drawn.
#   in a window, which stays until it is closed:  gnuplot saida-mistura-gama.gnu
#   to a PNG file, with no display needed:        gnuplot -e "png='saida-mistura-gama.png'" saida-mistura-gama.gnu
# Run it in the directory of the report.
set encoding utf8
if (exists("png")) { set terminal pngcairo size 900,600 font "sans,11"; set output png }
set title "MISTURA: RAZÃO ENTRE OS CALORES ESPECÍFICOS"
set xlabel "T (K)"
set ylabel "gama"
set format x "%g"
set format y "%g"
set grid
set linetype 1 linecolor rgb '#1f4e9c'
set linetype 2 linecolor rgb '#c0392b'
set key outside right top
set autoscale xfix
stats 'saida-mistura.dat' index 1 using 1 nooutput
marks = STATS_records <= 40 ? "linespoints pointsize 0.8" : "lines"
plot 'saida-mistura.dat' index 1 using 1:14 with @marks linewidth 2 title 'congelada, c_p/c_v', \
     ''                  index 1 using 1:15 with @marks linewidth 2 title 'equilíbrio, gama_s'
if (!exists("png") && strstrt(" qt wxt x11 windows aqua ", " ".GPVAL_TERM." ") > 0 \
    && strstrt(GPVAL_COMPILE_OPTIONS, "+MOUSE") > 0) { pause mouse close }
