# Sourced by the shell tests of tools/, examples/*.gnu and scripts/render-plots.
# Usage of a test: bash tests/tools/NAME_test.sh SOURCE_DIR [ZELCOR_EXE]
set -u
src=$(cd "$1" && pwd)
zelcor_exe=${2:-}
if [ -n "$zelcor_exe" ]; then
  zelcor_exe=$(cd "$(dirname "$zelcor_exe")" && pwd)/$(basename "$zelcor_exe")
fi
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_eq WHAT ACTUAL EXPECTED
expect_eq() {
  if [ "$2" != "$3" ]; then
    fail "$1: got [$2], expected [$3]"
  fi
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}

# write_table_report FILE SCALE POINTS: a table report in the program's layout (7 fields of
# 13 columns, 1PE13.5, CR LF), T from 300 K by 100 K, and for gas c (1..6) at point j the
# value SCALE * (c + j / 8), distinct for every gas and point.
write_table_report() {
  awk -v scale="$2" -v n="$3" 'BEGIN {
    for (j = 0; j < n; j++) {
      printf "%13.5E", 300 + 100 * j
      for (c = 1; c <= 6; c++) printf "%13.5E", scale * (c + j / 8)
      printf "\r\n"
    }
  }' >"$1"
}

# PNG files begin with these eight bytes.
is_png() {
  [ -s "$1" ] && [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
}
