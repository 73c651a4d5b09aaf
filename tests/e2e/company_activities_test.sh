#!/usr/bin/env bash
# The demo company database in a real terminal: the database list offers it beside DEMO; File,
# Contacts there opens the company screen; a company typed by its number shows, and F5 lists the
# activities of all its contacts, each under the line of its contact. F asks the order and the code
# filter again; Esc closes the listing, taking its work file with it, and the company shows again;
# C goes to the contact of the activity under the cursor.
#
#   company_activities_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup company-activities "$@"
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg

work_files() { find . -maxdepth 1 -name 'KWPM*' -type f | wc -l; }

e2e_start "$starter"
e2e_wait_for "File  Output  Codes  Utilities" 20
e2e_keys F7
e2e_wait_for "Databases"
e2e_wait_for "B  FIRMS      Demo companies of Harbourline"
e2e_type "b"
e2e_wait_gone "Databases"
e2e_keys Enter
e2e_wait_for "Companies on file:       50"
e2e_wait_line 1 "Company"
e2e_type "9"
e2e_keys Enter
e2e_wait_for "Amberley Joinery"
e2e_wait_for "F5 Activities"

# Newest first at once, without prompts; every activity begins with its contact.
e2e_keys F5
e2e_wait_for "Activity Listing - Long Form"
e2e_wait_line 7 "│       Contact: MRS. Niles Jessop                   (624) 555-0115       439  │"
e2e_expect_line 8 "│      Activity: 11/01/2026 Code: CAL Telephone call     Amount:          0.00 │"
e2e_wait_for "C: this contact"
[ "$(work_files)" = 1 ] || e2e_fail "expected one work file during the listing"
contacts=$(e2e_screen | grep -c "Contact: " || true)
[ "$contacts" -ge 2 ] || e2e_fail "expected a contact line for each activity shown"

# F: oldest first, only the letters sent.
e2e_type "f"
e2e_wait_for "oldest first or newest first"
e2e_type "a"
e2e_wait_for "whose code begins with"
e2e_type "LTS"
e2e_keys Enter
e2e_wait_line 8 "Code: LTS Letter sent"
e2e_wait_for "C: this contact"
if e2e_screen | grep -q "Code: CAL"; then e2e_fail "the filter let a call through"; fi

e2e_keys Escape
e2e_wait_gone "Activity Listing - Long Form"
e2e_wait_for "Postal Code: 19133"
[ "$(work_files)" = 0 ] || e2e_fail "the work file is still there after Esc"

# C on the third activity: the contact screen of the company with that activity's contact; leaving
# it (Esc, Esc and Y) comes back to the company.
e2e_keys F5
e2e_wait_line 7 "Contact: MRS. Niles Jessop"
e2e_keys Tab Tab
e2e_type "c"
e2e_wait_for "Contacts for this company"
e2e_wait_for "Last Name: Rushworth"
e2e_wait_for "Company No:          9"
[ "$(work_files)" = 0 ] || e2e_fail "the work file is still there after C"
e2e_keys Escape
e2e_wait_for "F3 Add Contact"
e2e_keys Escape
e2e_wait_for "Leave the contact screen?"
e2e_type "y"
e2e_wait_line 1 "Company"
e2e_wait_for "Postal Code: 19133"

# Esc clears the company, Esc again leaves the screen; File, Quit ends the session.
e2e_keys Escape
e2e_wait_for "F3 Add Company"
e2e_keys Escape
e2e_wait_for "File  Output  Codes  Utilities"
e2e_wait_for "Quit Vendalo"
e2e_type "q"
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "the session ended with $status"
echo "company activities test passed"
