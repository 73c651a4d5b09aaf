#!/usr/bin/env bash
# formdemo ends cleanly when its terminal goes away or it is told to stop (the harness of lib.sh).
#
# Three ways, each while the form waits for a key: SIGTERM (status 143), SIGHUP (status 129), and
# the pane killed, which closes the terminal under it (SIGHUP or the read finding the terminal
# gone: 129 or 1). Each time the program must be gone within a few seconds, and where the terminal
# is still there it must be as it was before: the same line modes (stty), the normal screen back
# in place of the form, the cursor visible.
#
# The program runs under a small shell that keeps SIGHUP away from itself (the program sets its own
# handler), notes the terminal's modes before and after, writes the exit status to a file, and then
# keeps the pane alive while the terminal is there, so that its cursor is the terminal's and not
# that of a dead pane.
#
# Usage: formdemo_hangup_test.sh PATH-TO-FORMDEMO. Exit status 77 (skipped) when tmux is missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

demo=${1:?usage: formdemo_hangup_test.sh PATH-TO-FORMDEMO}
e2e_require_tmux

scratch=$(mktemp -d)
trap 'e2e_stop; rm -rf "$scratch"' EXIT

# The program's process id: the one child of the pane's shell.
demo_pid() {
  local shell_pid
  shell_pid=$(tmux -L "$E2E_SOCKET" -f /dev/null display-message -p -t "$E2E_TARGET" '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | tr -d ' '
}

# start: formdemo in a fresh pane, waiting for a key in its first field; its pid in $pid.
start() {
  rm -f "$scratch"/*
  e2e_start bash -c 'trap "" HUP; stty -g >"$2/before"; "$1"; echo "$?" >"$2/status"; stty -g >"$2/after" 2>/dev/null && trap - HUP && exec sleep 60' \
    wrapper "$demo" "$scratch"
  e2e_wait_for "Vendalo form demo: DEMOFM"
  e2e_wait_line 23 "F10 Show record"
  e2e_type "Ada"
  e2e_wait_line 6 "Ada"
  pid=$(demo_pid)
  [ -n "$pid" ] || e2e_fail "no formdemo process"
}

# ended PID: the program is gone and its status written within 5 seconds; prints the status.
ended() {
  local deadline=$((SECONDS + 5))
  while kill -0 "$1" 2>/dev/null || [ ! -s "$scratch/status" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "formdemo (pid $1) did not end within 5 seconds"
    sleep 0.05
  done
  cat "$scratch/status"
}

# The terminal as it was: the same modes, the form's screen gone, the cursor shown.
terminal_restored() {
  local deadline=$((SECONDS + 5))
  while [ ! -s "$scratch/after" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the shell did not go on after formdemo"
    sleep 0.05
  done
  [ "$(cat "$scratch/after")" = "$(cat "$scratch/before")" ] ||
    e2e_fail "the terminal's modes were left changed: $(cat "$scratch/after") instead of $(cat "$scratch/before")"
  e2e_wait_gone "Vendalo form demo"
  [ "$(e2e_cursor | cut -d' ' -f3)" = 1 ] || e2e_fail "the cursor was left hidden"
}

for signal in TERM:143 HUP:129; do
  start
  kill -s "${signal%%:*}" "$pid"
  status=$(ended "$pid")
  [ "$status" = "${signal#*:}" ] || e2e_fail "SIG${signal%%:*}: status $status, not ${signal#*:}"
  terminal_restored
  e2e_stop
done

# The terminal window closes under the program.
start
tmux -L "$E2E_SOCKET" -f /dev/null kill-pane -t "$E2E_TARGET"
status=$(ended "$pid")
case $status in
  129 | 1) ;;
  *) e2e_fail "a killed pane: status $status, not 129 or 1" ;;
esac
e2e_stop
echo "formdemo ended cleanly on SIGTERM, SIGHUP and a closed terminal"
