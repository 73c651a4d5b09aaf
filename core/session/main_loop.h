// The main loop: menu, dispatch, close every file, and again; and the two ways out of it.
//
// Each round the menu processor returns a selection code (unless the session resumes a function
// after a companion program, with a code of 50 or more), the work area of the screen is cleared, the
// code mod 50 names what runs (dispatch table in main_loop.cpp; the functions themselves come from
// the session's FunctionRegistry), and every data file is closed. A
// function that needs a program outside contactmgr makes the loop leave for it: the session goes
// into the hand-off file and the loop answers the exit status (1 to 6, or 0 for a program that no
// status names). When the menu processor answers 0 the session ends normally: the "STARTUP" record
// is written, the hand-off file deleted, and the loop answers 0.
//
// Invariants:
//  1. After every dispatch all data files are closed and the file table is initialised again.
//  2. A resume code (50 or more) is used for one dispatch only: the output loops replace it with
//     their own code, and any other function gets the menu next, so a damaged or stale selection
//     code can never make the loop run a function over and over without the user.
#pragma once

#include <optional>

#include <cstdint>
#include <string_view>

#include "core/session/handoff_file.h"
#include "core/macros/macro_player.h"
#include "core/session/function_registry.h"
#include "core/session/selection_codes.h"
#include "core/session/session_functions.h"
#include "core/session/session_state.h"

namespace core {

using selection::kResumeBase;

struct Session {
  SessionState& state;
  HandoffFile& file;
  SessionFunctions& functions;
  MacroPlayer* player = nullptr;  // the keystroke text still playing goes into the hand-off file
  const FunctionRegistry* registry = nullptr;  // none: every function says it is not available
};

// Runs until the session ends or leaves; answers the exit status.
int run_main_loop(Session& session);

// Writes the session into the hand-off file for the companion program and answers the exit status.
// A task step (the output program runs the task that is the pending request) leaves under the resume
// tag; a program request under the pending request's name. When the file cannot be written the
// session stays: the companion would start from a stale or broken file, and the next start of
// contactmgr from it too. Message kMsgHandoffNotWritten is shown and nothing is answered.
inline constexpr int kMsgHandoffNotWritten = 932;
std::optional<int> leave_for_companion(Session& session, int selection_code, bool task_step);

// The normal end: "STARTUP" written, hand-off file deleted, every data file closed, screen cleared.
void end_session(Session& session);

// The end after a break answered Y, or after the terminal has gone: every data file closed, the
// work area freed, the hand-off file deleted; the "STARTUP" record is not written. The caller
// then ends the program with status 0.
void end_after_break(Session& session);

// The exit name of a departure, as leave_for_companion compares it.
std::string exit_name(const SessionState& state, int selection_code, bool task_step);

}  // namespace core
