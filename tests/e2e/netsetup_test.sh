#!/usr/bin/env bash
# netsetup in a real terminal, then the session on what it installed. The demo database's files
# move to a directory of another name, BRANCH, and its directories in VOLUME.SYS no longer lead
# there; netsetup installs the sample VOLUME.SAV that mkinstall wrote beside them (a name that has
# none is asked again), which points the database at BRANCH. Then contactmgr chooses the database
# from its list (F7) and plays a keyboard macro that only BRANCH's KW3.MAC defines, which the
# selection loads from the database directory: it opens the database's code menu.
#
#   netsetup_test.sh NETSETUP STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

netsetup=${1:?usage: netsetup_test.sh NETSETUP STARTER TRANSFER CONTACTMGR MKINSTALL}
shift
[ -x "$netsetup" ] || e2e_fail "no program at $netsetup"
e2e_session_setup netsetup "$@"
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg
mv DEMO BRANCH
printf '<TITLE>The code tables<TITLE>\r\n<BEGDEF><ALTW><RGT><RGT><ENDDEF>\r\n' > BRANCH/KW3.MAC
"$mkinstall" --dump VOLUME.SYS > "$work/before.txt"

# Through a shell that stays a second after it: what netsetup writes on the terminal as it ends
# would otherwise go with the pane.
e2e_start /bin/sh -c '"$0"; status=$?; sleep 1; exit $status' "$netsetup"
e2e_wait_line 0 "Is this a Network version of Vendalo 3? (Y/N):"
e2e_type x
e2e_type n
e2e_wait_line 10 "Enter Subdirectory Name:"
e2e_type NOWHERE
e2e_keys Enter
e2e_wait_line 12 "VOLUME.SAV not found?"
e2e_keys Space
e2e_wait_gone "VOLUME.SAV not found?"
e2e_type BRANCH
e2e_keys Enter
e2e_wait_for "Database controls reset"
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "netsetup ended with $status"
e2e_stop

# The settings record now leads to BRANCH, in all three directories (the dump doubles backslashes).
"$mkinstall" --dump VOLUME.SYS > "$work/after.txt"
directory="$(pwd | sed 's|/|\\\\|g')\\\\BRANCH"
settings=$(awk '/^record settings "?DEMO"?$/ { on = 1; next } /^(record|form) / { on = 0 } on' "$work/after.txt")
for field in database_directory activity_directory letters_directory; do
  grep -qxF "  $field \"$directory\"" <<<"$settings" || e2e_fail "$field is not $directory: $settings"
done
[ "$(grep -c '^record' "$work/after.txt")" = "$(grep -c '^record' "$work/before.txt")" ] ||
  e2e_fail "VOLUME.SYS gained or lost records"

e2e_start "$starter"
e2e_wait_for "File  Output  Codes  Utilities" 20
e2e_keys F7
e2e_wait_for "Databases"
e2e_wait_for "Demo contacts of Harbourline"
e2e_keys Enter
e2e_wait_gone "Databases"
e2e_keys M-w
e2e_wait_for "Activity Codes"
e2e_wait_for "Letter Folders"
e2e_keys Escape
sleep 0.2
e2e_keys Left Left
e2e_wait_for "Quit Vendalo"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the session ended with $status"
echo "netsetup test passed"
