#!/usr/bin/env bash
# The contact screen in a real terminal, on a network installation with its users: a contact
# added with an issued number (its salutation built and its territory's rep set), saved, found
# again through the lookup dialog and its list, and changed; a second workstation meanwhile finds the record in use; the
# contact copied to a new number, and the copy deleted.
#
#   contacts_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup contacts "$@" -- --users --network
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

logon() {
  e2e_wait_for "Enter your rep code:" 20
  e2e_type "$1"
  e2e_wait_for "Enter your password:"
  e2e_type "$2"
  e2e_wait_for "File  Output  Codes  Utilities" 20
  # The File menu is open on Contacts.
  e2e_wait_for "Contacts"
  e2e_keys Enter
  e2e_wait_for "Record No: __________"
}

e2e_start "$starter"
logon JMS JOAN
e2e_wait_for "Contacts on file:      200"

# A new contact: F3 issues the next number.
e2e_keys F3
e2e_wait_for "Record No:        201"
e2e_type "Wrenfield Mills"; e2e_keys Enter
e2e_type "12 Canal Row"; e2e_keys Enter Enter Enter
e2e_type "Ashby"; e2e_keys Enter Enter
e2e_type "45010"; e2e_keys Enter
e2e_wait_for "Account Rep: RBK"  # 40000 to 69999 is Robert's territory
e2e_type "5550123456"
e2e_type "Mr"; e2e_keys Enter
e2e_type "Tom"; e2e_keys Enter Enter
e2e_type "Hale"; e2e_keys Enter
e2e_wait_for "Salutation:Tom"
e2e_wait_for "Mr Tom Hale"
e2e_keys F10
e2e_wait_for "Contacts on file:      201"
e2e_wait_for "Record No: __________"

# Found again with F7 by its last name (the fourth lookup key), chosen from the list, and changed.
e2e_keys F7
e2e_wait_for "Lookup Key"
e2e_keys Down Down Down Enter
e2e_type "Hale"
e2e_keys F7
e2e_wait_for "A        201 Wrenfield Mills"
e2e_type "a"
e2e_wait_for "Company:   Wrenfield Mills"
e2e_keys Enter Enter Enter Enter
e2e_type "Lowmoor"; e2e_keys Enter
e2e_keys F10
e2e_wait_for "Record No: __________"
e2e_type "201"; e2e_keys Enter
e2e_wait_for "City:      Lowmoor"

# A second workstation meanwhile: the record on the first one's screen is in use.
first=$E2E_TARGET
_e2e_tmux new-window -d -t e2e:1 env -- "$starter" || e2e_fail "no second window"
E2E_TARGET="e2e:1.0"
logon RBK ROBB
e2e_type "201"; e2e_keys Enter
e2e_wait_for "Record        201 is in use by another user"
e2e_keys Enter
e2e_wait_for "Record No: __________"
E2E_TARGET=$first

# Copied to the next number (F3 in the window), saved, and the copy deleted.
e2e_keys F6
e2e_wait_for "Enter a new"
e2e_wait_for "or press <F3>"
e2e_keys F3
e2e_wait_for "Record No:        202"
e2e_wait_for "Company:   Wrenfield Mills"
e2e_keys F10
e2e_wait_for "Contacts on file:      202"
e2e_type "202"; e2e_keys Enter
e2e_wait_for "City:      Lowmoor"
e2e_keys F2
e2e_wait_for "Delete this record? (Y/N)"
e2e_type "y"
e2e_wait_for "Contacts on file:      201"

# The second workstation now gets the original.
E2E_TARGET="e2e:1.0"
e2e_type "201"; e2e_keys Enter
e2e_wait_for "City:      Lowmoor"
e2e_keys Escape
e2e_wait_for "Record No: __________"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the second workstation ended with $status"
E2E_TARGET=$first

e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the first workstation ended with $status"
"$mkinstall" --dump DEMO/P1.DAT > "$work/contacts.txt" 2>&1 || e2e_fail "P1.DAT could not be read: $(cat "$work/contacts.txt")"
grep -q "Lowmoor" "$work/contacts.txt" || e2e_fail "the changed contact is not stored"
