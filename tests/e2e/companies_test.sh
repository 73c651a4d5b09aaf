#!/usr/bin/env bash
# The company screen in a real terminal, on a network installation with its users: the company
# database chosen, a company found through the lookup dialog and its list, its second page and its
# system fields looked at, one of its contacts reached from its activities, its address changed and
# saved; a second workstation meanwhile finds the company in use. The contacts that use the
# company's address carry the new one afterwards.
#
#   companies_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup companies "$@" -- --users --network
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

# Logs on and opens the record screen of the company database.
logon() {
  e2e_wait_for "Enter your rep code:" 20
  e2e_type "$1"
  e2e_wait_for "Enter your password:"
  e2e_type "$2"
  e2e_wait_for "File  Output  Codes  Utilities" 20
  e2e_keys F7
  e2e_wait_for "Demo companies of Harbourline"
  e2e_type "b"
  e2e_wait_gone "Demo companies of Harbourline"
  # The File menu is open on Contacts, which in a company database is the company screen.
  e2e_keys Enter
  e2e_wait_for "Company No: __________"
  e2e_wait_for "Database: FIRMS"
}

e2e_start "$starter"
logon JMS JOAN
e2e_wait_for "Companies on file:       50"
e2e_wait_for "F3 Add Company F4 Contacts"

# Found with F7 by its name (the second lookup key) and chosen from the list.
e2e_keys F7
e2e_wait_for "Find Companies"
e2e_keys Down Enter
e2e_type "Bellhaven"
e2e_keys F7
e2e_wait_for "A        270 Bellhaven Foods"
e2e_type "a"
e2e_wait_for "Company:    Bellhaven Foods"
e2e_wait_for "F3 Contacts    F4 Page 2"

# Its second page, and back.
e2e_keys F4
e2e_wait_for "Industry:"
e2e_keys F3
e2e_wait_for "Company:    Bellhaven Foods"

# A second workstation meanwhile: the company on the first one's screen is in use.
first=$E2E_TARGET
_e2e_tmux new-window -d -t e2e:1 env -- "$starter" || e2e_fail "no second window"
E2E_TARGET="e2e:1.0"
logon RBK ROBB
e2e_type "270"; e2e_keys Enter
e2e_wait_for "Record        270 is in use by another user"
e2e_keys Enter
e2e_wait_for "Company No: __________"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the second workstation ended with $status"
E2E_TARGET=$first

# The system fields through the more-functions menu.
e2e_keys F9
e2e_wait_for "F9 Toggle Key"
e2e_keys F3
e2e_wait_for "System fields of this company"
e2e_wait_for "Company Number:          270"
e2e_keys Enter
e2e_wait_for "F3 Contacts    F4 Page 2"

# Its activities, and from one of them its contact; leaving that screen comes back to the company.
e2e_keys F5
e2e_wait_for "Activity Listing"
e2e_type "c"
e2e_wait_for "Contacts for this company"
e2e_wait_for "Company No:        270"
e2e_keys Escape
e2e_wait_for "Record No: __________"
e2e_keys Escape
e2e_wait_for "Leave the contact screen? (Y/N)"
e2e_type "y"
e2e_wait_for "Company:    Bellhaven Foods"
e2e_wait_for "F3 Contacts    F4 Page 2"

# A new address, saved; the company shows it when it is brought up again.
e2e_keys Enter
e2e_type "1 Harbour Quay"; e2e_keys Enter
e2e_keys F10
e2e_wait_for "Company No: __________"
e2e_type "270"; e2e_keys Enter
e2e_wait_for "Address:    1 Harbour Quay"
e2e_keys Escape
e2e_wait_for "Company No: __________"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the first workstation ended with $status"

"$mkinstall" --dump FIRMS/P2.DAT > "$work/companies.txt" 2>&1 || e2e_fail "P2.DAT could not be read: $(cat "$work/companies.txt")"
grep -q "1 Harbour Quay" "$work/companies.txt" || e2e_fail "the company's new address is not stored"
"$mkinstall" --dump FIRMS/P1.DAT > "$work/contacts.txt" 2>&1 || e2e_fail "P1.DAT could not be read: $(cat "$work/contacts.txt")"
grep -q "1 Harbour Quay" "$work/contacts.txt" || e2e_fail "no contact carries the company's new address"
grep -q "3215 Lakeview Boulevard" "$work/contacts.txt" && e2e_fail "a contact still carries the company's old address"
exit 0
