#!/usr/bin/env bash
# The menus in a real terminal, on the menus of an installation that mkinstall builds: the bar and
# its pull-downs with their frames, an item's help page and the page after it, the highlight walked
# with the arrows, Tab and End, a sub-menu opened and closed, a hot key shared by two items that
# only moves and a unique one that chooses, a function chosen and the menus back where they were,
# and the end item ending the program.
#
#   menus_test.sh MENU_TERMINAL MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

menu_terminal=${1:?usage: menus_test.sh MENU_TERMINAL MKINSTALL}
mkinstall=${2:?}
for program in "$menu_terminal" "$mkinstall"; do
  [ -x "$program" ] || e2e_fail "no program at $program"
done

work=$(mktemp -d /tmp/vendalo-menus-XXXXXX)
trap 'e2e_stop; rm -rf "$work"' EXIT
"$mkinstall" "$work/inst" >/dev/null || e2e_fail "the installation could not be built"

e2e_start "$menu_terminal" "$work/inst"
# A fresh start: the full frame and the logon, which this build does not have yet and says so.
e2e_wait_for "not available"
e2e_expect_line 0 "┌─────"
e2e_keys Enter
# The bar on row 2, File's pull-down open under it with its first item, box corners drawn.
e2e_wait_line 2 "File  Output  Codes  Utilities  Network"
e2e_wait_line 4 "Contacts"
e2e_expect_line 3 "┌"
e2e_expect_line 1 "Vendalo 3 - Harbourline Supply Company"
# The highlighted bar item is reversed: a light background behind "File".
cell=$(e2e_cell 2 3)
[ "$(printf '%s' "$cell" | cut -f1)" = "F" ] || e2e_fail "no F at row 2, column 3: $cell"
[ "$(printf '%s' "$cell" | cut -f3)" = "7" ] || e2e_fail "File is not highlighted: $cell"

# F1 on Contacts: its page of HELP.SYS over the menus, which has a next page: PgDn shows that one
# and PgUp the first again; another key (Escape, which the menus would take to close the box) only
# leaves the help, and the menus are back cell for cell as they were (the clock's row aside).
before=$(e2e_screen_escapes | sed 3d)
e2e_keys F1
e2e_wait_for "The contact screen: find, add, change, copy and delete contacts"
e2e_wait_line 22 "PgDn for the next page"
e2e_keys NPage
e2e_wait_for "Contacts - the keys of the contact screen"
e2e_wait_line 22 "PgUp for the previous page"
e2e_wait_gone "The contact screen: find"
e2e_keys PPage
e2e_wait_for "The contact screen: find, add, change"
e2e_wait_gone "the keys of the contact screen"
e2e_keys Escape
e2e_wait_gone "The contact screen: find"
e2e_wait_line 2 "File  Output  Codes  Utilities  Network"
after=$(e2e_screen_escapes | sed 3d)
[ "$before" = "$after" ] || e2e_fail "the menus did not come back as they were after the help"

# Right: Output's box; End: its last item; Enter chooses it.
e2e_keys Right
e2e_wait_line 4 "Reports"
e2e_keys End Enter
e2e_wait_line 12 "Selection code 27, item 4"
# The function's header: the item's title centred on row 1 and the cross line on row 3.
e2e_expect_line 1 "Imports"
e2e_expect_line 3 "├──"
e2e_keys Enter

# Back where it was: Output's box with Imports under the cursor; Tab to Codes, the last item opens
# MORE CODES; Escape closes it again.
e2e_wait_line 8 "Imports"
e2e_keys Tab
e2e_wait_line 4 "Activity Codes"
e2e_keys End Enter
e2e_wait_line 15 "Industry Codes"
e2e_keys Escape
e2e_wait_gone "Industry Codes"

# To File: "c" is shared by Contacts and Choose Database and only moves the highlight; "q" for
# Quit Vendalo is unique and chooses it at once.
e2e_keys Left Left
e2e_wait_line 4 "Contacts"
e2e_type c
for _ in $(seq 50); do
  [ "$(e2e_cell 6 3 | cut -f3)" = "7" ] && break
  sleep 0.1
done
[ "$(e2e_cell 6 3 | cut -f3)" = "7" ] || e2e_fail "c did not move to Choose Database"
e2e_alive || e2e_fail "a shared hot key ended the menus"
e2e_type q
e2e_wait_exit 10 | grep -qx 0 || e2e_fail "the end item did not end the program with status 0"
