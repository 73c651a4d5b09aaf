#!/usr/bin/env bash
# A session whose terminal goes away, or that is told to stop, ends cleanly: on a network
# installation built by mkinstall, starter and transfer run contactmgr to its menus; then SIGTERM,
# SIGHUP, or the terminal window closed (the pane killed). Each time contactmgr must be gone within
# a few seconds, the hand-off file must be gone as after a break answered Y, no data file may still
# count a user (BTPARMS.SYS; the menus themselves hold none open), the session must end with status
# 0 (1 to 6 would send transfer to a companion program), and where the terminal is still there the
# session's screen must have given way to the terminal's own.
#
#   session_hangup_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup hangup "$@" -- --network
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

# The user counts of every parameter file, one "file count" a line.
user_counts() {
  local f
  for f in BTPARMS.SYS DEMO/BTPARMS.SYS; do
    "$mkinstall" --dump "$f" | awk -v f="$f" '/^record file/ { name = $0 } /user_count/ { print f, name, $2 }'
  done
}
counts_at_rest=$(user_counts)

# start: the session at its menus; contactmgr's pid in $pid.
start() {
  e2e_start "$starter" SALES
  e2e_wait_for "File  Output  Codes  Utilities" 20
  local pane_pid
  pane_pid=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_pid}')
  pid=$(pgrep -P "$pane_pid" | head -1)
  [ -n "$pid" ] || e2e_fail "no contactmgr under transfer ($pane_pid)"
  [ "$(e2e_handoff_files)" = 1 ] || e2e_fail "expected one hand-off file, found $(e2e_handoff_files)"
}

# ended: contactmgr gone within 5 seconds, no user counted, the hand-off file gone.
ended() {
  local deadline=$((SECONDS + 5))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "contactmgr (pid $pid) did not end within 5 seconds"
    sleep 0.05
  done
  [ "$(user_counts)" = "$counts_at_rest" ] || e2e_fail "user counts left behind: $(user_counts)"
  [ "$(e2e_handoff_files)" = 0 ] || e2e_fail "the hand-off file is still there"
}

for signal in TERM HUP; do
  start
  kill -s "$signal" "$pid"
  ended
  status=$(e2e_wait_exit 10)
  [ "$status" = 0 ] || e2e_fail "SIG$signal: the session ended with $status, not 0"
  e2e_wait_gone "File  Output  Codes  Utilities"
  e2e_stop
done

start
_e2e_tmux kill-pane -t "$E2E_TARGET"
ended
e2e_stop
echo "session hang-up test passed"
