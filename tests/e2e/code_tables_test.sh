#!/usr/bin/env bash
# The code tables in a real terminal: from the menus into Activity Codes, a new code added and
# saved, found again with the list on F7, changed and saved, the table listed on the screen, the
# code deleted, and the menus back afterwards; then the table of one of the database's own coded
# fields from the More Codes menu.
#
#   code_tables_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup codes "$@"
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

e2e_start "$starter"
e2e_wait_for "File  Output  Codes  Utilities" 20
e2e_keys Right Right
e2e_wait_for "Activity Codes"
e2e_keys Enter
e2e_wait_for "Activity Code: ___"
e2e_expect_line 23 "F6             F7 List"

# A new code: its description, saved with F6; the window asks for the next code, Esc declines.
e2e_type "TRN"
e2e_wait_line 23 "F6 Save"
e2e_type "Training"
e2e_keys Enter F6
e2e_wait_for "Enter a new"
e2e_wait_for "Activity Code:"
sleep 0.2
e2e_keys Escape
e2e_wait_gone "Enter a new"
e2e_wait_for "Activity Code: ___"

# F7 lists the table; the new code is its tenth line.
e2e_keys F7
e2e_wait_for "J  TRN Training"
e2e_type "j"
e2e_wait_for "Activity Code: TRN"
e2e_wait_for "Description:   Training"
e2e_type "Product training"
e2e_keys Enter F10
e2e_wait_for "Activity Code: ___"

# The list of this table on the screen, then back to the form.
e2e_keys F8
e2e_wait_for "1 = this table, 2 = all tables"
e2e_type "1"
e2e_wait_for "Printer Set-up"
e2e_type "S"
e2e_keys F9
e2e_wait_for "TRN Product training"
e2e_wait_for "Page:  1"
e2e_wait_for "SAL Sale"
e2e_wait_for "End of the output"
e2e_keys Enter
e2e_wait_for "Activity Code: ___"

# Deleted: F2 and "y" at the question.
e2e_type "TRN"
e2e_wait_for "Description:   Product training"
e2e_keys F2
e2e_wait_for "Delete this record? (Y/N)"
e2e_type "y"
e2e_wait_for "Activity Code: ___"
e2e_keys F7
e2e_wait_for "I  SAL Sale"
e2e_screen | grep -q "TRN" && e2e_fail "the deleted code is still listed"
e2e_keys Escape
sleep 0.2
e2e_wait_gone "I  SAL Sale"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"

# The demo database's own coded fields: More Codes, Industry Codes, the table of prefix "A".
e2e_wait_for "More Codes"
e2e_keys End Enter
e2e_wait_for "Industry Codes"
e2e_keys Enter
e2e_wait_for "INDUSTRY Codes"
e2e_keys F7
e2e_wait_for "EDUCATION Schools and colleges"
e2e_keys Escape
sleep 0.2
e2e_wait_gone "EDUCATION Schools"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_alive || e2e_fail "contactmgr ended"
