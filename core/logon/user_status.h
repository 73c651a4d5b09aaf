// The user status list (F8 and menu code 28, network mode): every entry of the logon log, two
// lines an entry, eight entries a page.
//
// The list covers rows 2 to 23 (saved and put back). Each entry shows at column 1 the rep code
// and the name (a name whose first 10 characters are blank shows as blanks) with the date and time
// of its last entry, and at column 6 the database and the status: a status that is the beginning
// of "Logon" reads "In a Menu", one that is the beginning of "Logoff" "Not using Vendalo 3".
// After each full page message 18 waits: Esc ends the list, any other key shows the next page.
// Message 20 waits at the end unless Esc ended it. Without a log there is nothing to show.
#pragma once

#include "core/session/session_state.h"

namespace core {

inline constexpr int kMsgMoreUsers = 18;
inline constexpr int kMsgEndOfUsers = 20;
inline constexpr int kUserStatusEntriesPerPage = 8;
inline constexpr int kUserStatusFirstRow = 4;

void show_user_status(const SessionState& session);

}  // namespace core
