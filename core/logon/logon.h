// The logon: rep code and password, and what the user brings into the session.
//
// An installation keeps its users in MENU.SYS (user_list.h); without them there is no logon, the
// rep code is "NNN " and nothing is logged. Otherwise message 9 asks for the rep code (row 10,
// three tries) and, when the user's entry has a password, message 8 asks for it (row 12, two
// tries). The password is typed hidden, compared with the entry's 4 characters and kept only as
// the session password; it is never shown, logged or written anywhere.
//
// A known user and the right password log on: the user's name and colours come into the session
// and the screen, and the user's default database is checked (database_selection.h). When the
// user may open it, it is selected (in network mode after the lock check); otherwise the user is
// logged on without a database (message 22). Keys typed ahead are discarded.
//
// Three unknown rep codes or two wrong passwords end the program: the screen is cleared and the
// end action runs (it closes every data file and ends the program with status 0). When that action
// returns (a test's), log_on answers kFailed.
#pragma once

#include <functional>

#include "core/menus/menu_services.h"
#include "core/session/session_state.h"

namespace core {

class MacroPlayer;

inline constexpr int kMsgPassword = 8;
inline constexpr int kMsgRepCode = 9;
inline constexpr int kLogonRepRow = 10;
inline constexpr int kLogonPasswordRow = 12;
inline constexpr int kLogonPromptColumn = 10;
inline constexpr int kLogonFieldColumn = 31;
inline constexpr int kLogonNameColumn = 35;
inline constexpr int kRepCodeTries = 3;
inline constexpr int kPasswordTries = 2;

struct LogonContext {
  MacroPlayer* player = nullptr;
  // Closes every data file and ends the program after the tries ran out; the screen is already
  // cleared.
  std::function<void()> end_program;
};

LogonResult log_on(SessionState& session, const LogonContext& context);

}  // namespace core
