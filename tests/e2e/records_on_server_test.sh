#!/usr/bin/env bash
# An installation whose record files are on a PostgreSQL database, in a real terminal: built there
# with mkinstall --records, a user logs on, opens Contacts, shows a contact, changes and saves it,
# and leaves; then the records are copied back into the directory, checked, and the change is
# there. The database is made on the private test server (VENDALO_TEST_PG_STATE); without the
# server the test fails.
#
#   records_on_server_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

state=${VENDALO_TEST_PG_STATE:?the private PostgreSQL server of the tests is not running}
admin=$(cat "$state/conninfo") || e2e_fail "no connection string in $state"
database="vendalo_e2e_$$"
psql "$admin" -q -v ON_ERROR_STOP=1 -c "CREATE DATABASE $database" || e2e_fail "cannot make the database"
conninfo="$admin dbname=$database"
cleanup_database() { psql "$admin" -q -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 || true; }

e2e_session_setup records-on-server "$@" -- --users --records "$conninfo"
trap 'e2e_stop; cleanup_database; rm -rf "$work"' EXIT
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg
[ ! -e MENU.SYS ] && [ ! -e DEMO/P1.DAT ] || e2e_fail "record files were left in the directory"
grep -q "^records postgresql \"$conninfo\"$" SITE.CFG || e2e_fail "SITE.CFG names no server: $(cat SITE.CFG)"

e2e_start "$starter"
e2e_wait_for "Enter your rep code:" 20
e2e_type JMS
e2e_wait_for "Enter your password:"
e2e_type JOAN
e2e_wait_for "File  Output  Codes  Utilities" 20
e2e_wait_for "Contacts"
e2e_keys Enter
e2e_wait_for "Record No: __________"
e2e_wait_for "Contacts on file:      200"

# A contact shown, its city changed and saved, and shown again.
e2e_type "7"; e2e_keys Enter
e2e_wait_for "Company:"
e2e_keys Enter Enter Enter Enter
e2e_type "Quarrington"; e2e_keys Enter
e2e_keys F10
e2e_wait_for "Record No: __________"
e2e_type "7"; e2e_keys Enter
e2e_wait_for "City:      Quarrington"
e2e_keys Escape
e2e_wait_for "Record No: __________"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the session ended with $status"

# Back into the directory: checked on both sides, SITE.CFG switched, the change there.
"$mkinstall" . --copy-records-to sqlite > "$work/copy.log" 2>&1 || e2e_fail "the copy back failed: $(cat "$work/copy.log")"
grep -q "^DEMO/P1.DAT: 200 records, the same on both sides$" "$work/copy.log" || e2e_fail "$(cat "$work/copy.log")"
grep -q "^records sqlite$" SITE.CFG || e2e_fail "SITE.CFG was not switched: $(cat SITE.CFG)"
"$mkinstall" --check . > "$work/check.log" 2>&1 || e2e_fail "the check failed: $(cat "$work/check.log")"
"$mkinstall" --dump DEMO/P1.DAT > "$work/contacts.txt" 2>&1 || e2e_fail "P1.DAT could not be read"
grep -q "Quarrington" "$work/contacts.txt" || e2e_fail "the changed contact is not stored"
