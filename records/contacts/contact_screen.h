// The contact screen of a contact database: find, add, change, copy and delete contacts.
//
// Entered from the main loop with no record, the screen starts empty: the user types a record
// number (a new one starts a new contact with the defaults), F3 issues the next number, PgDn and
// PgUp browse in record-number order, F7 finds. A record on the screen is locked for this user;
// F10 saves it and clears the screen, Esc clears it without saving, and Esc on the empty screen
// leaves. The states, keys and sub-screens are described in contact_screen_state.h.
//
// The finding of records by lookup criteria is reached through a seam (set_contact_finder): until
// a finder is installed, F7 and Alt-F7 say that the function is not available, and browsing walks
// the record numbers.
#pragma once

#include <functional>
#include <string>

#include "core/session/session_state.h"

namespace records {

// Runs the screen until the user leaves it.
void contact_screen(core::SessionState& session);

// What a finder answers: a record number to show, a new contact to start, or nothing.
struct FindResult {
  enum class Kind { nothing, show, new_contact } kind = Kind::nothing;
  std::string number;
};
// repeat: Alt-F7, the list of the last find without the dialog.
using ContactFinder = std::function<FindResult(int contacts_file, bool repeat)>;
void set_contact_finder(ContactFinder finder);

}  // namespace records
