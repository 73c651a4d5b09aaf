#!/usr/bin/env bash
# The contacts of a company in a real terminal, on the demo company database FIRMS: a company's
# contacts listed on F3 and one shown, a new contact of the company that uses its address, the
# company given a new address, and the new contact showing it the next time it is shown.
#
#   company_contacts_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup company_contacts "$@" -- --users
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

e2e_start "$starter"
e2e_wait_for "Enter your rep code:" 20
e2e_type JMS
e2e_wait_for "Enter your password:"
e2e_type JOAN
e2e_wait_for "File  Output  Codes  Utilities" 20
e2e_wait_for "Choose Database"

# File, Choose Database: FIRMS, the second in the list; then File, Contacts opens the company screen.
e2e_keys Down Down Enter
e2e_wait_for "Demo companies of Harbourline"
e2e_type b
e2e_wait_gone "Demo companies of Harbourline"
e2e_keys Home Enter
e2e_wait_for "Companies on file:       50"

# Company 1 and its contacts: seven of them, listed.
e2e_type 1; e2e_keys Enter
e2e_wait_for "Company:    Drayfield Electrics"
e2e_keys F3
e2e_wait_for "Contacts for this company"
e2e_wait_for "G          8 Drayfield Electrics"
e2e_type b
e2e_wait_for "Record No:          3"
e2e_wait_for "Uses the company's address: Y"

# A new contact of the company (F3 on the empty screen) that uses the company address.
e2e_keys Escape
e2e_wait_for "Record No: __________"
e2e_keys F3
e2e_wait_for "Use Company Address?   (Y/N) Y"
e2e_keys Enter
e2e_wait_gone "Use Company Address?"
e2e_wait_for "Company:   Drayfield Electrics"
e2e_keys Enter Enter Enter  # from the prefix to the last name
e2e_type "Quillfeather"; e2e_keys Enter
e2e_keys F10
e2e_wait_for "Record No: __________"
e2e_keys Escape
e2e_wait_for "Companies on file:       50"

# The company moves; its contacts that use the address follow it.
e2e_wait_for "Company No:          1"
e2e_keys Enter
e2e_type "27 Foundry Wharf"; e2e_keys Enter
e2e_keys F10
e2e_wait_for "Company No: __________"
e2e_type 1; e2e_keys Enter
e2e_wait_for "Address:    27 Foundry Wharf"
e2e_keys F3
e2e_wait_for "Quillfeather"
e2e_type h
e2e_wait_for "Last Name: Quillfeather"
e2e_wait_for "Address:   27 Foundry Wharf"
e2e_keys Escape
e2e_wait_for "Record No: __________"
e2e_keys Escape
e2e_wait_for "Company No:          1"
e2e_keys Escape
e2e_wait_for "Company No: __________"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_type q
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "contactmgr ended with $status"
"$mkinstall" --dump FIRMS/P1.DAT > "$work/contacts.txt" 2>&1 || e2e_fail "P1.DAT could not be read: $(cat "$work/contacts.txt")"
grep -q "Quillfeather" "$work/contacts.txt" || e2e_fail "the new contact is not stored"
