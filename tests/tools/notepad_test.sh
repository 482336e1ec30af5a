#!/usr/bin/env bash
# tools/notepad with stand-in editors: which editor it picks, what it hands over, that it waits.
. "$(dirname "$0")/lib.sh"
notepad=$src/tools/notepad
bin=$scratch/bin
mkdir -p "$bin"
record=$scratch/record

# A stand-in editor: after a pause (a notepad that did not wait returns before the record is
# there) it writes its own name and each argument on a line, and ends with $STANDIN_STATUS.
make_editor() {
  cat >"$1" <<'EOS'
#!/bin/sh
/bin/sleep 0.2
printf '%s\n' "${0##*/}" "$@" >"$RECORD"
exit "${STANDIN_STATUS:-0}"
EOS
  chmod +x "$1"
}
for e in vis edi; do make_editor "$bin/$e"; done

# name | VISUAL | EDITOR | file | editor status | expected record (lines joined by /) | status
while IFS='|' read -r name visual editor file status expected want; do
  rm -f "$record"
  out=$(cd "$scratch" && RECORD=$record STANDIN_STATUS=$status VISUAL=$visual EDITOR=$editor \
    "$notepad" "$file" 2>&1)
  got_status=$?
  got=$(tr '\n' '/' <"$record" 2>/dev/null)
  expect_eq "$name: record" "${got%/}" "$expected"
  expect_eq "$name: status ($out)" "$got_status" "$want"
done <<EOF_CASES
visual before editor|$bin/vis|$bin/edi|dados.dat|0|vis/dados.dat|0
editor when VISUAL is empty||$bin/edi|saida1.dat|0|edi/saida1.dat|0
editor with options||$bin/edi --wait -n|dados.dat|0|edi/--wait/-n/dados.dat|0
blanks and quotes stay one name||$bin/edi|my file's "x".dat|0|edi/my file's "x".dat|0
editor status passed on|$bin/vis||dados.dat|3|vis/dados.dat|3
EOF_CASES

# Without VISUAL or EDITOR (empty counts as unset) and without a terminal, a terminal editor is
# not started: the caller would wait for an editor that nobody can see or close.
make_editor "$bin/editor"
rm -f "$record"
err=$(env VISUAL='' EDITOR='' RECORD="$record" PATH="$bin" "$notepad" dados.dat 2>&1 </dev/null)
expect_eq "no terminal: status" "$?" 1
expect_eq "no terminal: editor started" "$([ -e "$record" ] && echo yes || echo no)" no
case $err in *"no terminal"*) ;; *) fail "no terminal: message [$err]" ;; esac

# In a run of zelcor (ZELCOR_RUN set) that line is said by the first call alone; the next run
# says it again.
mkdir -p "$scratch/tmp"
said=
for run in 11-1 11-1 12-1; do
  err=$(env VISUAL='' EDITOR='' TMPDIR="$scratch/tmp" ZELCOR_RUN=$run PATH="$bin:/usr/bin:/bin" \
    "$notepad" saida1.dat 2>&1 </dev/null)
  expect_eq "no terminal in run $run: status" "$?" 1
  said="$said[$err]"
done
expect_eq "no terminal, once per run" "$said" "[$err][][$err]"
case $err in *"no terminal to edit saida1.dat in"*"(nor is any later file of this run shown)") ;;
  *) fail "no terminal in a run: message [$err]" ;; esac

out=$("$notepad" 2>&1)
expect_eq "no file named: status ($out)" "$?" 2

# On a terminal the defaults are tried in the order editor, nano, vi. script(1) gives the
# command a terminal; where it cannot, these cases are left out.
if /usr/bin/script -qec true /dev/null >/dev/null 2>&1 </dev/null; then
  # installed stand-ins | expected record
  while IFS='|' read -r installed expected; do
    rm -rf "$bin.t" "$record"
    mkdir -p "$bin.t"
    for e in $installed; do make_editor "$bin.t/$e"; done
    /usr/bin/script -qec "/usr/bin/env -u VISUAL -u EDITOR RECORD='$record' PATH='$bin.t' \
      '$notepad' dados.dat" /dev/null >/dev/null 2>&1 </dev/null
    got=$(tr '\n' '/' <"$record" 2>/dev/null)
    expect_eq "default among [$installed]" "${got%/}" "$expected"
  done <<EOF_CASES
vi nano editor|editor/dados.dat
vi nano|nano/dados.dat
vi|vi/dados.dat
EOF_CASES
  rm -rf "$bin.t"
  mkdir -p "$bin.t"
  out=$(/usr/bin/script -qec "/usr/bin/env -u VISUAL -u EDITOR PATH='$bin.t' '$notepad' dados.dat; \
    echo status=\$?" /dev/null </dev/null)
  case $out in *"no editor found"*status=1*) ;; *) fail "no editor installed: [$out]" ;; esac
else
  echo "note: script(1) cannot give a terminal here; the default-editor cases are left out"
fi
finish
