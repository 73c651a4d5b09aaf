// F7 and Alt-F7 of the contact screen: the finder the screen calls through its seam
// (records::set_contact_finder).
//
// F7 runs the lookup dialog on the contact file's lookup keys and then what the dialog asked for:
// a list (the record chosen is shown, F3 there starts a new contact) or a browse forward or back
// from the value (the first record that passes is shown). Alt-F7 shows the list of the last find
// again without the dialog (the dialog when there was none yet). The criteria, and the key offered
// first, are kept for the run of the program, as the screens keep theirs.
//
// What the finder needs beyond the open contact file comes from the session: the database's
// directory (its dictionary DDB.SYS and code file P3.DAT), its name (the list layout "07" and the
// list heading "10" of VOLUME.SYS), and the user's access level, rep code and rep control for the
// see rule.
#pragma once

#include "core/session/session_state.h"
#include "records/contacts/contact_screen.h"

namespace reports {

// The finder for the session, which must live as long as the finder is installed.
records::ContactFinder contact_finder(const core::SessionState& session);

}  // namespace reports
