#!/usr/bin/env bash
# tools/wgnuplot with a stand-in gnuplot: window or PNG, the PNG's name, failures passed on.
. "$(dirname "$0")/lib.sh"
if [ "$(uname -s)" = Darwin ]; then
  echo "SKIP: on macOS wgnuplot always has a display; these cases are written for X11 and Wayland"
  exit 77
fi
wgnuplot=$src/tools/wgnuplot
bin=$scratch/bin
mkdir -p "$bin"
log=$scratch/log

# The stand-in answers the query for its default terminal with $STANDIN_TERM; on any other call
# it logs its arguments, each in brackets, and writes "plot" to the file that a png='...'
# argument names (STANDIN_WRITES yes), or leaves it empty (empty) or unwritten (no); it ends
# with $STANDIN_STATUS.
cat >"$bin/gnuplot" <<'EOS'
#!/bin/sh
if [ "$#" -eq 2 ] && [ "$1" = -e ] && [ "$2" = 'set print "-"; print GPVAL_TERM' ]; then
  echo "$STANDIN_TERM"
  exit 0
fi
line=
for a in "$@"; do line="$line${line:+ }[$a]"; done
echo "$line" >>"$LOG"
case ${1:-}${2:-} in
  -epng=*)
    png=$(printf '%s' "$2" | /bin/sed "s/^png='//; s/'\$//; s/''/'/g")
    case $STANDIN_WRITES in
      yes) echo plot >"$png" ;;
      empty) : >"$png" ;;
    esac ;;
esac
exit "${STANDIN_STATUS:-0}"
EOS
chmod +x "$bin/gnuplot"
mkdir -p "$scratch/plots"

# name | DISPLAY | WAYLAND_DISPLAY | default terminal | script | writes | gnuplot status |
#   expected gnuplot call | expected PNG (- for none) | expected status
while IFS='|' read -r name display wayland term script writes gstatus call png want; do
  rm -f "$log" "$scratch"/*.png "$scratch"/plots/*.png
  out=$(cd "$scratch" && DISPLAY=$display WAYLAND_DISPLAY=$wayland STANDIN_TERM=$term \
    STANDIN_WRITES=$writes STANDIN_STATUS=$gstatus LOG=$log PATH="$bin:/usr/bin:/bin" \
    "$wgnuplot" "$script" 2>&1)
  got_status=$?
  expect_eq "$name: status ($out)" "$got_status" "$want"
  expect_eq "$name: gnuplot call" "$(cat "$log" 2>/dev/null)" "$call"
  made=$(cd "$scratch" && ls ./*.png plots/*.png 2>/dev/null | sed 's|^\./||')
  expect_eq "$name: PNG" "${made:--}" "$png"
done <<EOF_CASES
window under X11|:0||qt|saida2.gnu|yes|0|[-persist] [saida2.gnu]|-|0
window under X11, the x11 terminal|:0||x11|saida2.gnu|yes|0|[-persist] [saida2.gnu]|-|0
window under Wayland||wayland-0|wxt|saida3.gnu|yes|0|[-persist] [saida3.gnu]|-|0
display but no window terminal|:0||unknown|saida4.gnu|yes|0|[-e] [png='saida4.png'] [saida4.gnu]|saida4.png|0
no display|||qt|saida5.gnu|yes|0|[-e] [png='saida5.png'] [saida5.gnu]|saida5.png|0
PNG beside the script|||qt|plots/saida6.gnu|yes|0|[-e] [png='plots/saida6.png'] [plots/saida6.gnu]|plots/saida6.png|0
quote in the name|||qt|it's.gnu|yes|0|[-e] [png='it''s.png'] [it's.gnu]|it's.png|0
gnuplot fails, no empty PNG left|||qt|saida7.gnu|empty|3|[-e] [png='saida7.png'] [saida7.gnu]|-|3
script ignores png|||qt|saida8.gnu|no|0|[-e] [png='saida8.png'] [saida8.gnu]|-|1
EOF_CASES

out=$(PATH=$scratch/none /bin/sh "$wgnuplot" saida2.gnu 2>&1)
expect_eq "no gnuplot: status ($out)" "$?" 127

# In a run of zelcor (ZELCOR_RUN set) the line of a plot drawn to a PNG, and that of a missing
# gnuplot, are said by the run's first call alone; the next run says them again.
mkdir -p "$scratch/tmp" "$scratch/tools"
for tool in id mkdir find rm; do ln -s "$(command -v $tool)" "$scratch/tools/$tool"; done
for missing in no yes; do
  said=
  for call in 21-1:saida2 21-1:saida3 22-1:saida2; do
    run=${call%%:*} script=${call#*:}.gnu
    if [ $missing = yes ]; then path=$scratch/tools digit=1; else path=$bin:/usr/bin:/bin digit=0; fi
    err=$(cd "$scratch" && DISPLAY='' WAYLAND_DISPLAY='' STANDIN_TERM=qt STANDIN_WRITES=yes \
      LOG=$log TMPDIR=$scratch/tmp ZELCOR_RUN=$run$digit PATH=$path /bin/sh "$wgnuplot" \
      "$script" 2>&1)
    said="$said[${err:+said}]"
  done
  expect_eq "gnuplot missing $missing: said once per run" "$said" "[said][][said]"
done
err=$(cd "$scratch" && DISPLAY='' STANDIN_TERM=qt STANDIN_WRITES=yes LOG=$log \
  TMPDIR=$scratch/tmp ZELCOR_RUN=23-1 PATH="$bin:/usr/bin:/bin" "$wgnuplot" saida4.gnu 2>&1)
expect_eq "the line of a run" "$err" \
  "wgnuplot: no window to show saida4.gnu in; the plot is in saida4.png (and each later plot of this run in its own PNG file)"
finish
