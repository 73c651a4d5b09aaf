// The logon log LOG.KW3 (network mode): one record per user with the last logon, logoff or menu
// function, so that anyone can see who is working in which database.
//
// LOG.KW3 lies in the current directory and is created on first use (key length 4, record length
// 128). A record is the length word and a text of 105 characters and a NUL, laid out as
// "%3.3s  %30.30s %14.14s %10.10s %-30.30s %10.10s" would make it of the rep code, the user name,
// the date and time texts, the status and the database name; the rep code and the blank after
// it are the key. Fields are named in layouts/logon_log_layout.h.
//
// The already-logged-on test reads the user's entry under that same written key, rep code and a
// blank, also for a user with a group letter (whose session rep code holds the letter in its
// fourth place): entries are only ever written under the blank, so a test under the group letter
// would never find one and a user with a group letter could never be told that the same rep code
// is logged on elsewhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/session/session_state.h"
#include "layouts/logon_log_layout.h"
#include "platform/bytes/record_bytes.h"

namespace core {

inline constexpr std::string_view kLogon = "Logon";
inline constexpr std::string_view kLogoff = "Logoff";
inline constexpr std::string_view kMenuProcessor = "Menu Processor";

// The key a user's entry is written (and looked up) under: the rep code and a blank.
std::string log_key(const SessionState& session);

// Writes the user's entry with status (cut to 30 characters, trailing blanks removed). Answers
// true when the status is "Logon" and the entry found before said something other than "Logoff":
// the user is logged on elsewhere. Does nothing when users are not in use.
bool write_log(const SessionState& session, std::string_view status);

}  // namespace core
