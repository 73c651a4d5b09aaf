#!/usr/bin/env bash
# The lookup dialog, its list and browsing in a real terminal (the harness of lib.sh), on the demo
# database of a fresh installation, driven through the selection try program until the contact
# screen calls them:
#   - F7, a last name with PM, the list of the names that begin so, a letter, the record named;
#   - PgDn browsing on the last name key with a second condition on the city: only Boston;
#   - Esc, then Esc at message 18, stopping a scan of a large database that finds nothing.
#
# Usage: selection_test.sh PATH-TO-MKINSTALL PATH-TO-SELECTION-TRY. Exit status 77 (skipped) when
# tmux is missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

mkinstall=${1:?usage: selection_test.sh MKINSTALL SELECTION-TRY}
try=${2:?usage: selection_test.sh MKINSTALL SELECTION-TRY}
e2e_require_tmux
work=$(mktemp -d /tmp/vendalo-selection-XXXXXX)
trap 'e2e_stop; rm -rf "$work"' EXIT
"$mkinstall" "$work/inst" >"$work/mkinstall.log" 2>&1 || e2e_fail "mkinstall: $(cat "$work/mkinstall.log")"
cd "$work/inst"

# The dialog starts on key 0; three Downs reach the last name. Typing both letters of the test ends
# the test field, and the value follows.
find_by_last_name() {
  e2e_keys F7
  e2e_wait_for "Find Contacts"
  e2e_keys Down Down Down
  e2e_type "$1"
}

e2e_start "$try" lookup
e2e_wait_for "Selection try: lookup"

# A list: every line is a Kettleby, and "a" chooses the first.
find_by_last_name "PMKe"
e2e_wait_line 10 "   Last Name         PM   Ke"
e2e_keys F7
e2e_wait_for "End of list"
e2e_expect_line 4 "   Number     Company              Last Name"
for row in 5 6; do
  [[ $(e2e_line $row) == *Kettleby* ]] || e2e_fail "list line $row is not a Kettleby"
done
[[ $(e2e_line 7) != *Kettleby* ]] || e2e_fail "the list goes on past the Kettlebys"
first=$(e2e_line 5 | awk '{print $2}')
e2e_keys a
e2e_wait_for "Found: $first Kettleby"

# Browsing with a second condition: every record PgDn finds is in Boston, each a new one.
find_by_last_name "PM"
e2e_keys F3
e2e_wait_for "Second Condition"
e2e_type "26"
e2e_keys Enter
e2e_type "EQBoston"
e2e_keys Enter
e2e_wait_line 9 "City"
e2e_keys NPage
e2e_wait_for "Found:"
seen=""
for step in 1 2 3; do
  line=$(e2e_line 21)
  [[ $line == *"/ Boston"* ]] || e2e_fail "browse step $step found a record outside Boston: $line"
  [[ $seen != *"|$line|"* ]] || e2e_fail "browse step $step found the same record again: $line"
  seen="$seen|$line|"
  e2e_keys NPage
  e2e_wait_gone "$line"
done
e2e_keys Escape
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "the try program did not end with status 0"
e2e_stop

# A large database: 200,000 more contacts that no test value finds. SF "QQQ" reads them all; Esc
# during the scan asks message 18, and Esc there stops it.
"$try" grow 200000 || e2e_fail "the database could not be grown"
e2e_start "$try" lookup
e2e_wait_for "Selection try: lookup"
find_by_last_name "SFQQQ"
e2e_keys NPage
e2e_keys Escape
e2e_wait_for "Press Esc to stop here"
e2e_keys Escape
e2e_wait_line 21 "Stopped"
e2e_keys Escape
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "the try program did not end with status 0"
