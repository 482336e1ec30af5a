#!/usr/bin/env bash
# The man page: formatted by groff without a warning, the project's version in its title line
# and in CHANGELOG.md, and every option that --help lists described in it.
# Usage: bash tests/tools/man_test.sh SOURCE_DIR ZELCOR_EXE VERSION
. "$(dirname "$0")/lib.sh"
version=$3
man=$src/docs/zelcor.1
if ! command -v groff >/dev/null 2>&1; then
  echo "SKIP: groff is not installed (Debian: apt-get install groff-base)"
  exit 77
fi
warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1)
expect_eq "groff's warnings" "$warnings" ""
expect_eq "title line" "$(grep '^\.TH ' "$man" | grep -o '"zelcor [^"]*"')" "\"zelcor $version\""
grep -q "^## $version — [0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\$" "$src/CHANGELOG.md" ||
  fail "CHANGELOG.md has no dated section '## $version — YYYY-MM-DD'"
options=$("$zelcor_exe" --help | sed -n 's/^  \(-[A-Za-z], \)\{0,1\}\(--[a-z-]*\).*/\2/p')
[ -n "$options" ] || fail "no option found in --help"
for option in $options; do
  pattern=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
  grep -q "^\.B[IR]* \(\\\\-[A-Za-z] \", \" \)\{0,1\}$pattern\( \|\$\)" "$man" ||
    fail "$option is not described in the man page"
done
finish
