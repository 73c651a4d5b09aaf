#!/usr/bin/env bash
# TABSPY in a real terminal, on the demo database of an installation that mkinstall builds: D
# before a file is chosen, the contacts file chosen, a page of its keys, a record shown in two
# parts, two records copied into a new, empty file (chosen on the way), and that file listed with
# just those two keys; Q ends with status 0.
#
#   tabspy_test.sh TABSPY MKINSTALL MAKE_COPY_TARGET
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

tabspy=${1:?usage: tabspy_test.sh TABSPY MKINSTALL MAKE_COPY_TARGET}
mkinstall=${2:?}
make_copy_target=${3:?}
for program in "$tabspy" "$mkinstall" "$make_copy_target"; do
  [ -x "$program" ] || e2e_fail "no program at $program"
done
work=$(mktemp -d /tmp/vendalo-tabspy-XXXXXX)
trap 'e2e_stop; rm -rf "$work"' EXIT
"$mkinstall" "$work/inst" > "$work/mkinstall.log" 2>&1 || e2e_fail "mkinstall: $(cat "$work/mkinstall.log")"
cd "$work/inst"
# The new file: an empty contacts file in a directory of its own, with the demo's dictionary beside
# it, so that mkinstall --dump shows its records field by field as it shows the demo's.
mkdir COPY
"$make_copy_target" 'DEMO\P1.DAT' 'COPY\P1.DAT' || e2e_fail "the empty copy target could not be made"
cp DEMO/DDB.SYS COPY/DDB.SYS

e2e_start "$tabspy"
e2e_wait_line 4 "TABSPY:   G(et Q(uit D(isplay keys"
e2e_type d
e2e_wait_line 5 "File NOT opened"

# The contacts file: typed in lower case, taken in upper case.
e2e_type g
e2e_wait_line 5 "File Name:"
e2e_type 'demo\p1.dat'
e2e_keys Enter
e2e_wait_line 5 "File 1: DEMO\\P1.DAT"

# The keys from the lowest: record numbers 1 to 15, right-justified in their 10 characters.
e2e_type d
e2e_wait_line 6 "Starting Key:"
e2e_keys Enter
e2e_wait_line 6 "              1"
e2e_expect_line 20 "             15"
e2e_expect_line 4 "TABSPY:   G(et Q(uit D(elete keys S(how record C(opy record"

# S on the first line, C on the second and third, then PgDn runs them from the top.
e2e_type s
e2e_type c
e2e_type c
e2e_wait_line 8 "  C           3"
e2e_keys NPage
e2e_wait_line 5 "key:          1 record length:  472 error:  0"
e2e_expect_line 6 "offset    0....+....1....+....2....+....3....+....4....+....5....+...."
e2e_expect_line 7 "    0                1Dovecote Health Partners"
e2e_wait_line 20 "<Return> to continue:"
e2e_keys Enter
e2e_wait_line 8 "    360 "
e2e_wait_line 20 "<Return> to continue:"
e2e_keys Enter
# The copy asks for file 2 first.
e2e_wait_line 5 "File Name:"
e2e_type 'COPY\P1.DAT'
e2e_keys Enter
# The next page begins with the last key of this one.
e2e_wait_line 6 "             15"
e2e_keys Escape
e2e_wait_line 4 "TABSPY:   G(et Q(uit D(isplay keys"
e2e_wait_line 5 "File 2: COPY\\P1.DAT"

# The copy target, browsed: the two records copied, and nothing else.
e2e_type g
e2e_wait_line 5 "File Name:"
e2e_type 'COPY\P1.DAT'
e2e_keys Enter
e2e_wait_line 5 "File 1: COPY\\P1.DAT"
e2e_type d
e2e_wait_line 6 "Starting Key:"
e2e_keys Enter
e2e_wait_line 6 "              2"
e2e_expect_line 7 "              3"
[ -z "$(e2e_line 8 | tr -d ' ')" ] || e2e_fail "the copy holds more than two records: $(e2e_line 8)"
e2e_keys Escape
e2e_wait_line 4 "TABSPY:   G(et Q(uit D(isplay keys"
e2e_type q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"

# The copies are the contacts, field for field.
records() { awk -v want="$2" '/^record / { on = index(want, $0 "|") > 0 } on' "$1"; }
"$mkinstall" --dump COPY/P1.DAT > "$work/copy.txt" || e2e_fail "the copy cannot be read"
"$mkinstall" --dump DEMO/P1.DAT > "$work/contacts.txt" || e2e_fail "the contacts cannot be read"
wanted='record "         2"|record "         3"|'
[ "$(grep -c '^record ' "$work/copy.txt")" = 2 ] || e2e_fail "the copy: $(cat "$work/copy.txt")"
[ -n "$(records "$work/copy.txt" "$wanted")" ] || e2e_fail "the copy holds other records: $(cat "$work/copy.txt")"
[ "$(records "$work/copy.txt" "$wanted")" = "$(records "$work/contacts.txt" "$wanted")" ] ||
  e2e_fail "the copies differ from the contacts: $(diff <(records "$work/copy.txt" "$wanted") <(records "$work/contacts.txt" "$wanted"))"
echo "tabspy test passed"
