// How a session ends when its terminal goes away or the program is told to stop.
//
// A terminal that hangs up (an SSH connection dropped, a terminal window closed) never sends another
// key, and SIGTERM or SIGHUP would, left to their default action, kill the program in raw mode on
// the alternate screen with its data files still open. Neither may happen to a program that holds
// the only copy of a customer list, so both end the session through one replaceable handler:
//
// - SIGTERM and SIGHUP only note the request (the handlers are async-signal-safe: a flag and a byte
//   written to a pipe, so that a display waiting for input wakes at once). SIGINT is not one of
//   them: in raw mode Ctrl-C is a key, and a SIGINT is the break handler's.
// - A display that finds its terminal gone (end of file or EIO on the read, POLLHUP) answers
//   InputStatus::kHungUp.
// - The keyboard acts on either in ordinary code, the next time the program reads or waits for a
//   key: it calls the termination handler once. The program's handler closes its files, restores
//   the terminal and exits. Without one the default restores the terminal (Display::suspend: the
//   terminal's own modes, the normal screen, the xterm settings back) and exits with
//   termination_exit_status.
// - Should a handler return, every later read answers Esc at once, a key that ends any entry, so
//   that the program unwinds to its end instead of blocking or spinning on a terminal that is gone.
#pragma once

#include <functional>

namespace terminal {

class Display;

enum class TerminationCause {
  kTerminalLost,     // the terminal hung up, seen on its input
  kHangUpSignal,     // SIGHUP
  kTerminateSignal,  // SIGTERM
};

// 128 + the signal for a signal, 1 for a terminal lost without one.
int termination_exit_status(TerminationCause cause);

using TerminationHandler = std::function<void(TerminationCause)>;

// Installs the program's handler; an empty one brings back the default.
void set_termination_handler(TerminationHandler handler);

// Runs the handler (or the default, which restores display and exits). Called by the keyboard, in
// ordinary code.
void run_termination_handler(TerminationCause cause, Display& display);

// SIGTERM and SIGHUP note a termination from now on, until restore_termination_signals puts the
// previous actions back. The display of a real terminal does both while it is open.
void install_termination_signals();
void restore_termination_signals();

// The cause of a termination a signal noted since the last call, taken; nothing when none came.
bool take_termination_signal(TerminationCause& cause);

// Readable while a noted termination signal has not been drained: a display polls it beside its
// input so that a signal ends a wait at once. -1 before install_termination_signals.
int termination_wake_fd();
void drain_termination_wake_fd();

}  // namespace terminal
