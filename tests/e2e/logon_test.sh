#!/usr/bin/env bash
# The logon in a real terminal, on a network installation with the demo users: the rep code and a
# password typed hidden, the user's rep code under the menus, the user status list (F8) with the
# user's entry in the logon log, the database list (F7), a second workstation at the same time
# whose list shows both users, and F3 to log off and on again,
# where two wrong passwords end the program cleanly: exit status 0, the hand-off file gone and
# the user's last log entry "Logoff".
#
#   logon_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup logon "$@" -- --users --network
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

never_shown() { [[ "$(e2e_screen)" != *"$1"* ]] || e2e_fail "\"$1\" is on the screen"; }

e2e_start "$starter"
e2e_wait_for "Enter your rep code:" 20
e2e_type jms
e2e_wait_for "Joan M. Sorensen"
e2e_wait_for "Enter your password:"
e2e_type JOA
sleep 0.3
never_shown "JOA"
e2e_type N
e2e_wait_for "File  Output  Codes  Utilities" 20
never_shown "JOAN"
e2e_expect_line 23 "(JMS)"
e2e_expect_line 2 "File"

# The user status list: this user's entry, "Logon" on entering the menus, shown as "In a Menu".
e2e_keys F8
e2e_wait_for "Last On:"
e2e_wait_for "JMS  Joan M. Sorensen"
e2e_wait_for "Status: In a Menu"
e2e_keys Enter
e2e_wait_gone "Last On:"
e2e_wait_for "File  Output  Codes  Utilities"

# F7: the database list; Esc leaves the database as it was.
e2e_keys F7
e2e_wait_for "Databases"
e2e_keys Escape
e2e_wait_gone "Databases"

# A second workstation at the same time, in a second window: its user status list shows both
# users; it ends with Quit, which logs its user off.
first=$E2E_TARGET
_e2e_tmux new-window -d -t e2e:1 env -- "$starter" || e2e_fail "no second window"
E2E_TARGET="e2e:1.0"
e2e_wait_for "Enter your rep code:" 20
e2e_type RBK
e2e_wait_for "Enter your password:"
e2e_type ROBB
e2e_wait_for "File  Output  Codes  Utilities" 20
[ "$(e2e_handoff_files)" = 2 ] || e2e_fail "expected two hand-off files, found $(e2e_handoff_files)"
e2e_keys F8
e2e_wait_for "RBK  Robert B. Kessler"
e2e_wait_for "JMS  Joan M. Sorensen"
e2e_keys Enter
e2e_wait_gone "Last On:"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the second workstation ended with $status"
E2E_TARGET=$first

# F3: log off and on again; two wrong passwords end the program.
e2e_keys F3
e2e_wait_for "Enter your rep code:"
e2e_type JMS
e2e_wait_for "Enter your password:"
e2e_type XXXX
e2e_type YYYY
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"
[ "$(e2e_handoff_files)" = 0 ] || e2e_fail "the hand-off file is still there"
"$mkinstall" --dump LOG.KW3 > "$work/log.txt" 2>&1 || e2e_fail "LOG.KW3 could not be read: $(cat "$work/log.txt")"
grep -q "JMS  Joan M. Sorensen.*Logoff" "$work/log.txt" || e2e_fail "no Logoff entry for JMS: $(cat "$work/log.txt")"
grep -q "RBK  Robert B. Kessler.*Logoff" "$work/log.txt" || e2e_fail "no Logoff entry for RBK: $(cat "$work/log.txt")"
grep -q "JOAN" "$work/log.txt" && e2e_fail "the password is in the log"
echo "logon test passed"
