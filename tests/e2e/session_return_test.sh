#!/usr/bin/env bash
# Coming back to the menus in a real terminal, on an installation with the demo users: a companion
# program that is not installed gets a line naming it and saying how to install it, and the menus
# come back inside the whole frame, with the user's rep code under them. A window too small for
# the screen shows its notice and drops the keys typed meanwhile: nothing is chosen blind.
#
#   session_return_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup return "$@" -- --users
# The installation's transfer.cfg names "system" for status 3, which is not installed here.
sed -i "s|^contactmgr .*||" transfer.cfg
printf 'contactmgr %s\n' "$contactmgr" >> transfer.cfg

frame_whole() {
  e2e_expect_line 0 "┌──────────────────────────────────────────────────────────────────────────────┐"
  e2e_expect_line 24 "└──────────────────────────────────────────────────────────────────────────────┘"
  local row
  for row in 1 5 10 17 22; do
    [ "$(e2e_cell "$row" 0 | cut -f1)" = "│" ] || e2e_fail "no side line at row $row, column 0"
    [ "$(e2e_cell "$row" 79 | cut -f1)" = "│" ] || e2e_fail "no side line at row $row, column 79"
  done
}

e2e_start "$starter"
e2e_wait_for "Enter your rep code:" 20
e2e_type SUP
e2e_wait_for "Enter your password:"
e2e_type BOSS
e2e_wait_line 2 "File  Output  Codes  Utilities  Network" 20
frame_whole

# Utilities, "p" (shared with Purge Activities, so it only moves), Enter: Printer Definitions, a SYSTEM request that nothing installed answers.
e2e_keys Escape
sleep 0.2
e2e_type u
e2e_wait_for "Printer Definitions"
e2e_type p
e2e_keys Enter
e2e_wait_for "no program for SYSTEM (exit status 3) is installed"
e2e_wait_for "installed: \"system\" could"
e2e_wait_line 2 "File  Output  Codes  Utilities  Network" 20
e2e_wait_for "Printer Definitions"
frame_whole
e2e_expect_line 23 "(SUP)"
e2e_expect_line 1 "Vendalo 3 - Harbourline Supply Company"

# Too small: the notice, and "q" (which would choose Quit in the File menu) is dropped.
e2e_keys Escape
sleep 0.2
e2e_keys Left Left Left
e2e_wait_for "Quit Vendalo"
e2e_resize 70 20
e2e_wait_for "Vendalo needs at least 80 x 25"
e2e_type q
sleep 0.5
e2e_alive || e2e_fail "a key typed under the notice ended the session"
e2e_resize 80 25
e2e_wait_gone "Vendalo needs"
e2e_wait_for "Quit Vendalo"
e2e_alive || e2e_fail "the session ended"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"
[ "$(e2e_handoff_files)" = 0 ] || e2e_fail "the hand-off file is still there"
echo "session return test passed"
