// Start-up of contactmgr: from the hand-off file's name to a session ready for the main loop.
//
// In order: the file table is initialised and the hand-off file read (either failing ends the
// program at once, status 0, nothing shown); a file whose claims do not hold in this installation
// (handoff_check.h) is written over with the launcher's image and the session starts afresh, with
// the logon; the system record and, for a company database, the
// company control record are read; printer.drv is loaded; a fresh start reads the configuration;
// the fill attribute follows the background; the macros are loaded from KW3.MAC and a keystroke
// queue carried over from the last run starts playing; the printer state is cleared with printer
// "1" current. The record work area is allocated before all of this by the program itself, since
// its failure has a message of its own ("Insufficient Memory").
#pragma once

#include <string_view>

#include "core/session/configuration.h"
#include "core/session/handoff_file.h"
#include "core/macros/macro_player.h"
#include "core/session/session_state.h"

namespace core {

struct StartedSession {
  SystemSettings settings;
  PrinterTable printer_table{};
};

// Answers false when the program must end with status 0 and no message.
bool start_session(std::string_view handoff_name, SessionState& state, HandoffFile& file, MacroPlayer& player,
                   StartedSession& started);

}  // namespace core
