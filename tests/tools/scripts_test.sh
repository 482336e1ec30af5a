#!/usr/bin/env bash
# The scripts of scripts/: -h and --help show the usage and do nothing else, an unknown option is
# refused with the usage; scripts/run-example keeps the inputs of its working directory, starts
# afresh on --fresh, and finds the stand-ins of tools/ after the user's own PATH.
. "$(dirname "$0")/lib.sh"
unset DISPLAY WAYLAND_DISPLAY

# Every script runs from a copy of the tree, in a working directory of its own: whatever either
# holds afterwards must be what it held before (a script that took --help for a directory, or
# built or ran something, leaves a file behind or fails).
tree=$scratch/tree
mkdir -p "$tree" "$scratch/cwd"
cp -R "$src/scripts" "$src/tools" "$src/examples" "$tree/"
[ -e "$src/CMakeLists.txt" ] && cp "$src/CMakeLists.txt" "$tree/"
snapshot() {
  (cd "$scratch" && find tree cwd -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N |
    awk '{ $2 = ""; print }'; find tree cwd -type f -print0 | sort -z | xargs -0 md5sum)
}
before=$(snapshot)
scripts=0
for script in "$tree"/scripts/*; do
  [ -f "$script" ] && [ -x "$script" ] || continue
  name=${script##*/}
  scripts=$((scripts + 1))
  # The option counts wherever it stands, after an argument too.
  for option in -h --help "5 --help"; do
    out=$(cd "$scratch/cwd" && "$script" $option 2>"$scratch/err" </dev/null)
    expect_eq "$name $option: status" "$?" 0
    case $out in *[Uu]sage:*"scripts/$name"*) ;; *) fail "$name $option: no usage in [$out]" ;; esac
    expect_eq "$name $option: standard error" "$(cat "$scratch/err")" ""
  done
  out=$(cd "$scratch/cwd" && "$script" --no-such-option 2>"$scratch/err" </dev/null)
  expect_eq "$name --no-such-option: status" "$?" 2
  expect_eq "$name --no-such-option: standard output" "$out" ""
  case $(cat "$scratch/err") in
    *--no-such-option*) ;; *) fail "$name --no-such-option: option not named [$(cat "$scratch/err")]" ;; esac
  case $(cat "$scratch/err") in
    *[Uu]sage:*) ;; *) fail "$name --no-such-option: no usage [$(cat "$scratch/err")]" ;; esac
  # The same default and words everywhere: JOBS is a count of processors or nothing.
  out=$(cd "$scratch/cwd" && JOBS=many "$script" 2>"$scratch/err" </dev/null)
  expect_eq "$name JOBS=many: status" "$?" 2
  case $(cat "$scratch/err") in
    *"JOBS must be a whole number above 0, not 'many'"*) ;;
    *) fail "$name JOBS=many: not refused [$(cat "$scratch/err")]" ;;
  esac
  expect_eq "$name: files changed by --help or a refused option" "$(snapshot)" "$before"
  before=$(snapshot)
done
[ "$scripts" -ge 8 ] || fail "only $scripts scripts found in scripts/"

# An option that takes a value, without it or with a value given to a flag.
for wrong in "--build|option '--build' requires an argument" \
  "--no-check=yes|option '--no-check' takes no argument"; do
  out=$(cd "$scratch/cwd" && "$tree/scripts/package" "${wrong%%|*}" 2>"$scratch/err" </dev/null)
  expect_eq "package ${wrong%%|*}: status" "$?" 2
  case $(cat "$scratch/err") in
    "package: ${wrong#*|}"*Usage:*) ;; *) fail "package ${wrong%%|*}: [$(cat "$scratch/err")]" ;;
  esac
done
expect_eq "files changed by a refused option value" "$(snapshot)" "$before"

# scripts/run-example on the program under test: an editor stand-in that logs the file it is
# given stands in for the user's editor; no display, so wgnuplot writes the plots to PNG files.
if [ -z "$zelcor_exe" ]; then
  echo "note: no program given; the run-example cases are left out"
  finish
  exit 0
fi
bin=$scratch/bin
work=$scratch/work
mkdir -p "$bin"
cat >"$bin/editor-log" <<'EOS'
#!/bin/sh
printf '%s\n' "$@" >>"$EDITOR_LOG"
EOS
chmod +x "$bin/editor-log"
# A PATH with the system's tools but no notepad or wgnuplot of its own.
base_path=/usr/local/bin:/usr/bin:/bin
run_example() {
  rm -f "$scratch/editor.log"
  (VISUAL='' EDITOR=$bin/editor-log EDITOR_LOG=$scratch/editor.log ZELCOR_EXE=$zelcor_exe \
    PATH=$run_path "$src/scripts/run-example" "$@" </dev/null >"$scratch/out" 2>&1)
}
rows() { tr -cd '\n' <"$1" | wc -c | tr -d ' '; }

# A first run: every example file copied, tools/notepad found at the end of PATH, the reports and
# (with gnuplot) the plots named at the end.
run_path=$base_path
run_example "$work"
expect_eq "first run: status ($(cat "$scratch/out"))" "$?" 0
for f in dados.dat zelcor1.dat zelcor2.dat saida2.gnu saida8.gnu; do
  cmp -s "$src/examples/$f" "$work/$f" || fail "first run: $f not copied from examples/"
done
expect_eq "first run: files in the editor" "$(tr '\n' ' ' <"$scratch/editor.log" 2>/dev/null)" \
  "dados.dat saida1.dat "
expect_eq "first run: points in saida2.dat" "$(rows "$work/saida2.dat")" 20
grep -q "reports: $work/saida1.dat" "$scratch/out" || fail "first run: reports not named [$(cat "$scratch/out")]"
grep -q "kept" "$scratch/out" && fail "first run: says it kept files"
if command -v gnuplot >/dev/null 2>&1; then
  grep -q "plots: saida2.png .*saida8.png in $work" "$scratch/out" ||
    fail "first run: plots not named [$(cat "$scratch/out")]"
  for n in 2 3 4 5 6 7 8; do is_png "$work/saida$n.png" || fail "first run: no saida$n.png"; done
fi

# An edited dados.dat is kept, and the run says so; --fresh starts again from the example.
printf '5\n300.0\n700.0\n' >"$work/dados.dat"
run_example "$work"
expect_eq "second run: status" "$?" 0
expect_eq "second run: dados.dat kept" "$(head -1 "$work/dados.dat")" 5
expect_eq "second run: points in saida2.dat" "$(rows "$work/saida2.dat")" 5
grep -q "kept your dados.dat zelcor1.dat zelcor2.dat saida2.gnu" "$scratch/out" ||
  fail "second run: does not say what it kept [$(cat "$scratch/out")]"
run_example --fresh "$work"
expect_eq "--fresh: status" "$?" 0
cmp -s "$src/examples/dados.dat" "$work/dados.dat" || fail "--fresh: dados.dat not the example's"
expect_eq "--fresh: points in saida2.dat" "$(rows "$work/saida2.dat")" 20

# A notepad of the user's own, anywhere on PATH, comes before the stand-in of tools/.
cat >"$bin/notepad" <<'EOS'
#!/bin/sh
printf 'own %s\n' "$@" >>"$EDITOR_LOG"
EOS
chmod +x "$bin/notepad"
run_path=$base_path:$bin
run_example "$work"
expect_eq "own notepad: status" "$?" 0
expect_eq "own notepad: used" "$(tr '\n' ' ' <"$scratch/editor.log" 2>/dev/null)" \
  "own dados.dat own saida1.dat "

# A failed run names no reports and ends with the program's status.
printf '3\n300.0\n' >"$work/dados.dat"
run_path=$base_path
run_example "$work"
expect_eq "failed run: status" "$?" 1
grep -q "F6501" "$scratch/out" || fail "failed run: no failure report [$(cat "$scratch/out")]"
grep -q "reports:" "$scratch/out" && fail "failed run: names reports"
finish
