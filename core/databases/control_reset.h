// Resetting a database's controls (network mode): the user counts of BTPARMS.SYS in the database
// directory back to 0, after a workstation stopped without closing its files.
//
// Every file parameter record whose count is not 0 is written back with 0 and named on a line
// "File: <name>  has been reset" from row 4 on (the area scrolls past row 21); the area from row 3
// to 21 is saved and put back. When a line was shown, message 20 waits first so that the user can
// read them. A reset changes what every workstation's files count, so it is a supervisor's
// (access level 96; message 275 otherwise).
#pragma once

#include "core/session/session_state.h"

namespace core {

inline constexpr int kMsgResetDone = 20;

void reset_controls(const SessionState& session);

}  // namespace core
