#!/usr/bin/env bash
# A session in a real terminal, on an installation built by mkinstall: starter makes the hand-off
# file and shows the logo, transfer runs contactmgr, the stored menus come up; a keyboard macro
# opens the Utilities menu, pauses two seconds with the clock running and chooses "Database
# Set-up", a SYSTEM request: contactmgr leaves, the companion runs with the hand-off file, and
# contactmgr comes back through transfer with the same file and its menus. Ctrl-C (as a key and as
# SIGINT) answered n goes on; Ctrl-C answered Y ends the session: exit status 0, hand-off file gone.
#
#   session_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup session "$@"
cat > "$work/system-companion" <<'SCRIPT'
#!/bin/sh
# Serves the request, then hands the session back at its menu.
echo "system $*" >> "$(dirname "$0")/companion.log"
printf '\033[2J\033[HSYSTEM COMPANION AT WORK\n'
sleep 1
printf '00\000' | dd of="$1" bs=1 seek=41 conv=notrunc 2>/dev/null
SCRIPT
chmod +x "$work/system-companion"
printf 'contactmgr %s\n3 %s/system-companion\n' "$contactmgr" "$work" > transfer.cfg
printf '<TITLE>Utilities, a pause, Database Set-up<TITLE>\r\n<BEGDEF><ALTW><RGT><RGT><RGT><WAIT 2><ENTER><ENDDEF>\r\n' > KW3.MAC


e2e_start "$starter" SALES
e2e_wait_for "Sales and contact management"
[ "$(e2e_handoff_files)" = 1 ] || e2e_fail "expected one hand-off file, found $(e2e_handoff_files)"
handoff=$(find . -maxdepth 1 -name 'KW??????' -type f)
# An installation without users has no logon: the menus come up at once.
e2e_wait_for "File  Output  Codes  Utilities" 20

# The macro: the Utilities menu, then a pause during which the clock goes on.
e2e_keys M-w
e2e_wait_for "Database Set-up"
clock_before=$(e2e_line 2)
ticked=no
for _ in $(seq 1 30); do
  screen=$(e2e_screen)
  [[ $screen == *"Database Set-up"* ]] || break
  [ "$(e2e_line 2)" != "$clock_before" ] && { ticked=yes; break; }
  sleep 0.1
done
[ "$ticked" = yes ] || e2e_fail "the clock did not run during the macro's pause"

# After the pause "Database Set-up" leaves for the SYSTEM companion, and contactmgr comes back.
e2e_wait_for "SYSTEM COMPANION AT WORK"
grep -q "system ${handoff#./}" "$work/companion.log" || e2e_fail "the companion got \"$(cat "$work/companion.log")\""
e2e_wait_for "File  Output  Codes  Utilities" 20
[ -f "$handoff" ] || e2e_fail "the hand-off file is gone after the companion"
[ "$(dd if="$handoff" bs=1 count=9 2>/dev/null | tr -d '\000')" = "KW3XSALES" ] || e2e_fail "session tag lost"
e2e_expect_line 1 "Harbourline Supply Company"

# Ctrl-C answered n goes on.
e2e_keys C-c
e2e_wait_for "leave Vendalo 3 now?"
e2e_type n
e2e_wait_gone "leave Vendalo 3 now?"
e2e_alive || e2e_fail "the session ended on n"

# SIGINT from another process asks the same question.
pane_pid=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_pid}')
contactmgr_pid=$(pgrep -P "$pane_pid" | head -1)
[ -n "$contactmgr_pid" ] || e2e_fail "no contactmgr under transfer ($pane_pid)"
kill -INT "$contactmgr_pid"
e2e_wait_for "leave Vendalo 3 now?"
e2e_type n
e2e_wait_gone "leave Vendalo 3 now?"
e2e_alive || e2e_fail "the session ended on n after SIGINT"

# Ctrl-C answered Y ends the session.
e2e_keys C-c
e2e_wait_for "leave Vendalo 3 now?"
e2e_type Y
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"
[ "$(e2e_handoff_files)" = 0 ] || e2e_fail "the hand-off file is still there"
echo "session test passed"
