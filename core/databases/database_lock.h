// Locking a database (network mode): a supervisor keeps everybody else out of it.
//
// The lock is the VOLUME.SYS record "0L" and the database name, holding the rep code of the
// supervisor who locked it (record length 128). Only access level 96 may lock or unlock
// (message 275 otherwise), and only the open database (message 23 when none is). check_lock runs
// after every key of the menus and at logon: a user below level 96 in a locked database is thrown
// back to no database with message 279, and the header of row 2 shows it.
#pragma once

#include "core/session/session_state.h"

namespace core {

inline constexpr int kMsgSupervisorOnly = 275;
inline constexpr int kMsgDatabaseLockedNow = 276;
inline constexpr int kMsgDatabaseUnlocked = 277;
inline constexpr int kMsgThrownOut = 279;

// True when the session has just been thrown out of its locked database.
bool check_lock(SessionState& session);
void lock_database(SessionState& session);
void unlock_database(SessionState& session);

}  // namespace core
