// Database selection: the access check of a user for a database, loading a database's settings
// into the session, choosing a database from the list or by name, and the check an item that
// needs a database makes.
//
// Every function leaves the session consistent: either with the database's settings, or with no
// database ("** NONE **"), access level 0 and the default company name. The messages say why:
//   16  the diskette of a database kept on drive A or B is not in the drive
//   22  the user is not listed in the database's access record
//   23  an item needs a database and none is open
//   26  there is no database of that name
//   27  the database's control record is missing (the selection goes on)
//
// Notes:
//  1. A database without an access record ("08") is open to everybody at level 96 with a blank
//     group letter, and rep control is off; with it, only the users it lists, at their level
//     (above 96 counts as 96, below 0 as 0) and with their group letter.
//  2. A settings level byte that is not a digit counts as 6 here (the fresh start takes 1).
//  3. The diskette check applies only to a database directory that begins with "A:" or "B:". The
//     drive is ready when its directory exists; the right diskette holds LABEL.VOL whose first 10
//     bytes are the database name. The user is asked until it is in or presses Esc.
#pragma once

#include <string_view>

#include "core/session/session_state.h"

namespace core {

class MacroPlayer;

inline constexpr int kMsgWrongDiskette = 16;
inline constexpr int kMsgNotAuthorised = 22;
inline constexpr int kMsgNoDatabaseOpen = 23;
inline constexpr int kMsgNoSuchDatabase = 26;
inline constexpr int kMsgNoControlRecord = 27;

inline constexpr std::uint16_t kLevelWhenNotDigit = 6;
inline constexpr std::string_view kDatabaseListTitle = "Databases";
inline constexpr std::string_view kDatabaseNameLabel = "Database Name:";
inline constexpr int kDatabaseNameRow = 10;

// Whether the session's user may open the database; sets level, group letter and rep control.
bool database_allowed(SessionState& session, std::string_view name);

// Loads the database's settings; false (message 26, no database) when it is not a database of the
// installation. The macros of the new database are loaded unless a macro is playing.
bool select_database(SessionState& session, std::string_view name, MacroPlayer* player);

// F7 and code 2 (by_list), Alt-F7 (by name).
void choose_database(SessionState& session, bool by_list, MacroPlayer* player);

// An item that needs a database: false refuses it.
bool needs_database(SessionState& session);

// The diskette check of the session's database; false when the user gave up with Esc.
bool diskette_check(const SessionState& session);

// Back to no database: name "** NONE **", access level 0, the default company name.
void drop_database(SessionState& session);

}  // namespace core
