#!/usr/bin/env bash
# However a session ends, its hand-off file goes with it, and only its own: a damaged MENU.SYS,
# HELP.SYS or VOLUME.SYS (the report names the file and shows no system error, since there was
# none), contactmgr started without a terminal, the terminal window closed while the logo shows
# and at the logon prompt. A hand-off file of another session in the same directory stays.
#
#   session_ends_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup ends "$@" -- --users
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg
# Another session's file: nothing here may take it.
printf 'another session' > KW999999

ours_left() { find . -maxdepth 1 -name 'KW??????' -type f ! -name KW999999 | wc -l; }
# The programs of a session whose terminal went may take a moment to end (the logo's two seconds).
only_the_other_file() {
  local deadline=$((SECONDS + 5))
  while [ "$(ours_left)" != 0 ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$1: a hand-off file is left behind"
    sleep 0.1
  done
  [ "$(cat KW999999)" = "another session" ] || e2e_fail "$1: another session's file was touched"
}

# Damaged system files: the report names the file; Esc ends the session.
for file in MENU.SYS HELP.SYS VOLUME.SYS; do
  cp "$file" "$work/$file.good"
  head -c 3000 /dev/urandom > "$file"
  e2e_start "$starter"
  e2e_wait_for "Press Esc or X to Exit" 20
  e2e_expect_line 22 "File Error: 30 on file: $file on operation:"
  [[ "$(e2e_screen)" != *"Last I/O Error"* ]] || e2e_fail "$file: a system error is shown for a damaged file"
  e2e_keys Escape
  status=$(e2e_wait_exit 20)
  [ "$status" = 0 ] || e2e_fail "$file: exit status $status, not 0"
  only_the_other_file "damaged $file"
  e2e_stop
  cp "$work/$file.good" "$file"
done

# contactmgr without a terminal ends at once, and its file with it.
e2e_start "$starter"
e2e_wait_for "Enter your rep code:" 20
handoff=$(find . -maxdepth 1 -name 'KW??????' -type f ! -name KW999999 | head -1)
cp "$handoff" "$work/handoff.copy"
e2e_stop
only_the_other_file "window closed at the logon prompt"
cp "$work/handoff.copy" "$handoff"
"$contactmgr" "${handoff#./}" < /dev/null > "$work/contactmgr.out" 2>&1 || e2e_fail "contactmgr without a terminal: status $?"
only_the_other_file "contactmgr without a terminal"

# The window closed while the logo shows, and at the logon prompt, a few times each.
for try in 1 2 3; do
  e2e_start "$starter"
  e2e_wait_for "###" 10
  e2e_stop
  only_the_other_file "window closed during the logo ($try)"
  e2e_start "$starter"
  e2e_wait_for "Enter your rep code:" 20
  e2e_stop
  only_the_other_file "window closed at the logon prompt ($try)"
done
echo "session ends test passed"
