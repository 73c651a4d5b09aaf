// The break handler: Ctrl-C asks whether to end the program.
//
// A break reaches the program two ways: as the key Ctrl-C (the terminal is in raw mode, so the
// keystroke arrives as the character 3) and as the signal SIGINT (sent by another process, or by a
// terminal that is not in raw mode). The signal only notes the request; the question is asked the
// next time the program looks for a key, where the screen and the files are in a known state.
//
// The question is message 17 at row 22, answered by one key read straight from the keyboard (never
// from a playing macro). y or Y ends the program through the end action: every data file closed,
// the hand-off file deleted, exit status 0, and the "STARTUP" record not written. Any other key puts
// the message rows back and the program goes on where it was. While the question is open, further
// breaks are ignored.
#pragma once

#include <functional>

#include "platform/terminal/keys.h"

namespace core {

inline constexpr int kMsgEndProgram = 17;

// SIGINT notes a break request from now on.
void install_break_signal();
// Whether a break was requested by signal since the last call; the request is taken.
bool take_break_signal();
// For tests: as if SIGINT had arrived.
void raise_break_signal();

// Ends the program after a break answered Y. It does not return in the program; a test's may.
void set_break_end_action(std::function<void()> action);

// The terminal is gone (hung up): nobody can answer any more, so the program ends as after a break
// answered Y.
void end_without_terminal();

// Asks the question with read_answer as the keyboard and, on y or Y, runs the end action. Answers
// whether the end action ran. A break while one is being answered is ignored (answers false).
bool handle_break(const std::function<terminal::Key()>& read_answer);

}  // namespace core
