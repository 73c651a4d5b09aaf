#!/usr/bin/env bash
# A session in a real terminal: starter makes the hand-off file and shows the logo, transfer runs
# contactmgr, a keyboard macro with a pause picks a function that is not built, which says so, a SYSTEM request leaves for its companion and
# comes back to contactmgr through transfer with the same file, Ctrl-C (as a key and as SIGINT)
# answered n goes on, and
# Ctrl-C answered Y ends the session: exit status 0 and the hand-off file gone.
#
#   session_test.sh STARTER TRANSFER CONTACTMGR MAKE_TEST_INSTALLATION
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

starter=${1:?usage: session_test.sh STARTER TRANSFER CONTACTMGR MAKE_TEST_INSTALLATION}
transfer=${2:?}
contactmgr=${3:?}
make_installation=${4:?}
for program in "$starter" "$transfer" "$contactmgr" "$make_installation"; do
  [ -x "$program" ] || e2e_fail "no program at $program"
done

work=$(mktemp -d /tmp/vendalo-session-XXXXXX)
trap 'e2e_stop; rm -rf "$work"' EXIT
cd "$work"
"$make_installation" || e2e_fail "the test installation could not be made"
ln -s "$transfer" transfer
cat > system-companion <<'SCRIPT'
#!/bin/sh
# Serves the request, then hands the session back at its menu.
echo "system $*" >> companion.log
printf '\033[2J\033[HSYSTEM COMPANION AT WORK\n'
sleep 1
printf '00\000' | dd of="$1" bs=1 seek=41 conv=notrunc 2>/dev/null
SCRIPT
chmod +x system-companion
printf 'contactmgr %s\n3 %s/system-companion\n' "$contactmgr" "$work" > transfer.cfg
printf '\n\n      VENDALO 3 TEST LOGO\n' > LOGO.KW3
printf '<TITLE>function 13 after a pause<TITLE>\r\n<BEGDEF><ALTW>1<WAIT 2>3<ENTER><ENDDEF>\r\n' > KW3.MAC

handoff_files() { find . -maxdepth 1 -name 'KW??????' -type f | wc -l; }

e2e_start "$starter" SALES
e2e_wait_for "VENDALO 3 TEST LOGO"
e2e_wait_for "Selection code" 20
[ "$(handoff_files)" = 1 ] || e2e_fail "expected one hand-off file, found $(handoff_files)"
handoff=$(find . -maxdepth 1 -name 'KW??????' -type f)

# A macro of KW3.MAC types "1", pauses two seconds with the clock running, then types "3" and
# Enter; function 13 is not built in this installation, so it says so and the menu comes back.
e2e_keys M-w
e2e_wait_line 12 "): 1"
clock_before=$(e2e_line 2)
e2e_wait_for "not available in this installation"
[ "$(e2e_line 2)" != "$clock_before" ] || e2e_fail "the clock stood still during the macro's pause"
e2e_keys Enter
e2e_wait_gone "not available"
e2e_wait_for "Selection code"

# A SYSTEM request: contactmgr leaves, the companion runs with the hand-off file, contactmgr starts
# again with the same file and shows its menu.
e2e_type "3"
e2e_keys Enter
e2e_wait_for "SYSTEM COMPANION AT WORK"
grep -q "system ${handoff#./}" companion.log || e2e_fail "the companion got \"$(cat companion.log)\""
e2e_wait_for "Selection code" 20
[ -f "$handoff" ] || e2e_fail "the hand-off file is gone after the companion"
[ "$(dd if="$handoff" bs=1 count=9 2>/dev/null | tr -d '\000')" = "KW3XSALES" ] || e2e_fail "session tag lost"

# Ctrl-C answered n goes on.
e2e_keys C-c
e2e_wait_for "End the program now?"
e2e_type n
e2e_wait_gone "End the program now?"
e2e_alive || e2e_fail "the session ended on n"

# SIGINT from another process asks the same question.
pane_pid=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_pid}')
contactmgr_pid=$(pgrep -P "$pane_pid" | head -1)
[ -n "$contactmgr_pid" ] || e2e_fail "no contactmgr under transfer ($pane_pid)"
kill -INT "$contactmgr_pid"
e2e_wait_for "End the program now?"
e2e_type n
e2e_wait_gone "End the program now?"
e2e_alive || e2e_fail "the session ended on n after SIGINT"

# Ctrl-C answered Y ends the session.
e2e_keys C-c
e2e_wait_for "End the program now?"
e2e_type Y
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"
[ "$(handoff_files)" = 0 ] || e2e_fail "the hand-off file is still there"
echo "session test passed"
