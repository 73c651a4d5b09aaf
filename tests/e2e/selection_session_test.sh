#!/usr/bin/env bash
# Finding contacts in a real session: from the menus into the contact screen, F7 runs the lookup
# dialog; a last name with PM lists the names that begin so and the chosen one is shown; a second
# condition on the city with PgDn shows the first contact of Boston; on a database grown to 200,000
# more contacts a scan that finds nothing is stopped with Esc, then Esc at message 18.
#
#   selection_session_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL SELECTION-TRY
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

try=${5:?usage: selection_session_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL SELECTION-TRY}
e2e_session_setup selection "$1" "$2" "$3" "$4"
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

to_contacts() {
  e2e_start "$starter"
  e2e_wait_for "File  Output  Codes  Utilities" 20
  e2e_keys Enter
  e2e_wait_for "Contacts on file:"
}
# The dialog starts on the key used last; the first time on the record number, three keys above
# the last name.
find_dialog() {
  e2e_keys F7
  e2e_wait_for "Find Contacts"
}

to_contacts
find_dialog
e2e_keys Down Down Down
e2e_type "PMKe"
e2e_keys F7
e2e_wait_for "End of list"
for row in 5 6; do
  [[ $(e2e_line $row) == *Kettleby* ]] || e2e_fail "list line $row is not a Kettleby"
done
first=$(e2e_line 5 | awk '{print $2}')
e2e_keys a
e2e_wait_for "Record No:        $first"
e2e_wait_for "Last Name: Kettleby"

# The same key again, its value cleared, and a second condition: PgDn shows a contact of Boston.
e2e_keys Escape
e2e_wait_gone "Last Name: Kettleby"
find_dialog
e2e_keys Up Down  # leaving the key and coming back clears its test and value
e2e_keys F3
e2e_wait_for "Second Condition"
e2e_type "26"
e2e_keys Enter
e2e_type "EQBoston"
e2e_keys Enter
e2e_wait_line 9 "City"
e2e_keys NPage
e2e_wait_for "Contacts on file:"
e2e_wait_for "City:      Boston "
# A hang-up ends the session with its files closed, as the session tests show.
e2e_stop

# A large database and a scan that finds nothing.
"$try" grow 200000 || e2e_fail "the database could not be grown"
to_contacts
[[ $(e2e_screen) == *"Contacts on file:"*"200200"* ]] || e2e_fail "the grown database is not counted"
find_dialog
e2e_keys Down Down Down
e2e_type "SFQQQ"
e2e_keys NPage
e2e_keys Escape
e2e_wait_for "Press Esc to stop here"
e2e_keys Escape
e2e_wait_gone "Press Esc to stop here"
e2e_wait_for "Contacts on file:"
[[ $(e2e_screen) != *"There are no more records"* ]] || e2e_fail "the scan ran to its end"
