#!/usr/bin/env bash
# Activities in a real terminal: from the contact screen, F5; a new activity with a follow-up and
# three comment lines (one wrapping at column 78) saved with F10; the long-form listing shows it,
# "C" completes its follow-up in place and "P" prints it to a file; back on the contact, the
# summary shows the new latest activity. Then the listing's work file: gone after Esc and F3, and
# after SIGTERM and SIGHUP while a listing is open.
#
#   activities_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup activities "$@"
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg
today=$(date +%m/%d/%Y)

work_files() { find . -maxdepth 1 -name 'KWPM*' -type f | wc -l; }

# The contact screen with contact 2, then its activity screen; at entry the long-form listing of
# the demo's activities shows, and Esc closes it.
to_activities() {
  e2e_start "$starter"
  e2e_wait_for "File  Output  Codes  Utilities" 20
  e2e_keys Enter
  e2e_wait_for "Contacts on file"
  e2e_type "2"
  e2e_keys Enter
  e2e_wait_for "F5 Activities"
  e2e_keys F5
  e2e_wait_for "Activity Listing - Long Form"
  [ "$(work_files)" = 1 ] || e2e_fail "expected one work file during the listing"
}

to_activities
e2e_keys Escape
e2e_wait_gone "Activity Listing - Long Form"
[ "$(work_files)" = 0 ] || e2e_fail "the work file is still there after Esc"

# A new activity: code, follow-up date (a full date ends the field), follow-up code, then down
# into the comment.
e2e_keys F5
e2e_wait_for "Date: $today"
e2e_type "CAL"
e2e_wait_for "CAL Telephone call"
e2e_keys Enter
for digit in 0 1 1 5 2 0 2 7; do e2e_type "$digit"; sleep 0.05; done
e2e_wait_for "Follow-up: 01/15/2027"
e2e_type "CAL"
e2e_wait_for "Call back"
e2e_keys Enter Enter Down
e2e_wait_for "F2 Delete Line"
e2e_type "Called about the spring order."
e2e_keys Enter
e2e_type "She wants a quote for forty units of the standard model and asks us to wrapping"
e2e_keys Enter
e2e_type "Send the price list."
e2e_wait_for "Send the price list."
e2e_expect_line 11 "│She wants a quote for forty units of the standard model and asks us to        │"
e2e_expect_line 12 "│wrapping                                                                      │"
e2e_keys F10
e2e_wait_for "Date: MM/DD/YYYY"

# The long form, newest first, no filter: the new activity comes first.
e2e_keys F7
e2e_wait_for "oldest first or newest first"
e2e_type "d"
e2e_wait_for "whose code begins with"
e2e_keys Enter
e2e_wait_for "Activity Listing - Long Form"
e2e_expect_line 7 "│      Activity: $today Code: CAL Telephone call     Amount:          0.00 │"
e2e_wait_line 10 "Called about the spring order."
e2e_keys c
e2e_wait_line 9 "Completed On: $today Completed By: JMS"

# Printed to a file: destination F, the demo's printer definition, the file name (a full field
# moves on by itself).
e2e_keys p
e2e_wait_for "Printer Set-up"
e2e_type "F"
e2e_wait_for "Printer:      ______"
e2e_type "DOTMAT"
e2e_wait_for "File name:    ____"
e2e_type "OUT.TXT"
e2e_keys F9
e2e_wait_for "Activity Listing - Long Form"
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s OUT.TXT ] && break; sleep 0.2; done
grep -q "Completed On: $today Completed By: JMS" OUT.TXT || e2e_fail "the print lacks the completion: $(cat OUT.TXT)"
grep -q "^wrapping" OUT.TXT || e2e_fail "the print lacks the wrapped word"

# F3 closes the listing; F3 again goes back to the contact, whose summary shows the activity.
e2e_keys F3
e2e_wait_gone "Activity Listing - Long Form"
[ "$(work_files)" = 0 ] || e2e_fail "the work file is still there after F3"
e2e_keys F3
e2e_wait_for "F5 Activities"
e2e_wait_for "Last Activity: ${today}  Code: CAL"
e2e_stop

# A termination while a listing is open: contactmgr ends and takes its work file with it.
for signal in TERM HUP; do
  to_activities
  pane_pid=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_pid}')
  pid=$(pgrep -P "$pane_pid" | head -1)
  [ -n "$pid" ] || e2e_fail "no contactmgr under transfer ($pane_pid)"
  kill -s "$signal" "$pid"
  deadline=$((SECONDS + 5))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "contactmgr did not end after SIG$signal"
    sleep 0.05
  done
  [ "$(work_files)" = 0 ] || e2e_fail "the work file is still there after SIG$signal"
  e2e_stop
done
echo "activities test passed"
