// The company screen of a company database: find, add, change, copy and delete companies, and
// reach their contacts and activities.
//
// Entered from the main loop with no record, the screen starts empty: the user types a company
// number (a new one starts a new company with the form defaults and the user's rep), F3 issues
// the next number, F4 opens the contact screen without a company, PgDn and PgUp browse, F7 finds
// through the lookup dialog on the company file. A company on the screen is locked for this user;
// F10 saves it (and carries a changed address into the contacts that use it) and clears the
// screen, Esc clears it without saving, and Esc on the empty screen leaves. F3 goes to the
// company's contacts, F5 to its activities; on return the company in the buffer is locked and
// shown again. The states, keys and field exits are listed in company_screen_state.h.
#pragma once

#include "core/session/session_state.h"

namespace records {

// Runs the screen until the user leaves it.
void company_screen(core::SessionState& session);

}  // namespace records
