#!/usr/bin/env bash
# The user's guide and docs/: every document is listed in the README's Documentation section,
# every link between them reaches its file, its image and its heading, and the man page lists
# the failure codes of docs/errors.md.
. "$(dirname "$0")/lib.sh"
cd "$src" || exit 1

# The section "## Documentation" of the README names every docs/*.md.
listed=$(awk '/^## Documentation/ { on = 1; next } /^## / { on = 0 } on' README.md)
for doc in docs/*.md; do
  case $listed in *"]($doc)"*) ;; *) fail "README, Documentation: $doc is not listed" ;; esac
done

# A heading's anchor as the web views make it: lower case, spaces to hyphens, punctuation gone.
anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr 'A-Z' 'a-z' | sed 's/[`().,:;?!/]//g; s/ /-/g'
}
for doc in README.md docs/*.md; do
  dir=$(dirname "$doc")
  # Relative links and images: ](target) or ](target#anchor); web addresses are left alone.
  while read -r link; do
    target=${link%%#*}
    anchor=
    [ "$target" != "$link" ] && anchor=${link#*#}
    file=$dir/$target
    [ -z "$target" ] && file=$doc
    if [ ! -e "$file" ]; then
      fail "$doc: link to $target: no such file"
      continue
    fi
    case $target in
      *.png) is_png "$file" || fail "$doc: $target is not a PNG image" ;;
    esac
    if [ -n "$anchor" ] && ! anchors "$file" | grep -qxF "$anchor"; then
      fail "$doc: link to $link: no such heading"
    fi
  done < <(grep -o '](\([^)h][^)]*\))' "$doc" | sed 's/^](//; s/)$//')
done

# The man page's EXIT STATUS lists the codes of the table in docs/errors.md (which a unit test
# holds to src/codes.h), each once, in the same order.
table_codes=$(awk '/^## / { on = ($0 == "## The codes"); next }
  on && /^\| [FM][0-9][0-9][0-9][0-9] / { print $2 }' docs/errors.md)
man_codes=$(awk '/^\.SH / { on = ($0 == ".SH EXIT STATUS"); next }
  on && /^\.B [FM][0-9][0-9][0-9][0-9]/ { print $2 }' docs/zelcor.1)
[ -n "$table_codes" ] || fail "docs/errors.md: no table of codes under '## The codes'"
expect_eq "the codes of the man page's EXIT STATUS" "$man_codes" "$table_codes"
finish
