// What a hand-off file claims, checked before the session trusts it.
//
// The hand-off file lies in the installation directory, which every user can write, so its bytes
// are only the launcher's and contactmgr's own when they say what those programs would have
// written. A file whose claims do not hold starts the session afresh (the launcher's image, with
// the logon), so that nobody reaches the menus, a database or network operation on the word of a
// damaged or made-up file. The claims, on the raw words of the image:
//  - the selection text is a code from 0 to kMaxSelectionCode;
//  - the number of users is the installation's (SITE.CFG), the access level 0 to 96, the colours
//    those a cell can show (foregrounds 0-15, background 0-7, fill attribute 0-255);
//  - the rep code: when MENU.SYS has users, a user of it, or "NNN" while a logon is still to come
//    (a fresh start of the menus); without users, "NNN";
//  - the database: "** NONE **" or one of VOLUME.SYS; with users, one whose access record (if it
//    has one) lists the user at the level the file claims, and without an access record the
//    highest level.
// A file that fails is reported by the first claim that does not hold.
#pragma once

#include <string>

#include "core/session/handoff_file.h"
#include "core/session/session_state.h"

namespace core {

// The highest selection code a hand-off file can carry: a function code below 50 plus 100, the
// request number of a "SYSTEM     %3d" program request.
inline constexpr int kMaxSelectionCode = 149;

// The first claim of the image (parsed into session) that does not hold in the installation in
// the current directory, or empty when all hold.
std::string failing_handoff_claim(const HandoffImage& image, const SessionState& session);

// The launcher's image of a new session in the file own_name, for this installation's users.
HandoffImage fresh_session_image(std::string_view own_name);

}  // namespace core
