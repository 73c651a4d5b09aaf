// The one check every record operation's result goes through.
//
// check_io(label, file number, status) returns the status when it is an expected answer: 0, 4 (key
// not found), 9 (end of file), 84 (locked by another user) or -1 (already open); callers test those
// themselves. The check then also clears errno. Any other status is a fatal I/O error: the
// program shows what failed at rows 22 to 24 ("File Error: ..." with the file's path and the
// label, the last system error when errno names one, "Press Esc or X to Exit"), waits for Esc, "X"
// or "x", closes every data file, runs the application's hook for its other open files, and ends
// with exit status 0. There is no retry at this level: busy answers were already retried below.
//
// The text names the file by its file number; a failed open has none, so the path of the last open
// that failed with this very status stands in for it. The system error is shown only when the
// failing engine call itself ended on one (see note_engine_result): errno left over from some
// earlier call says nothing about this one.
//
// The exit function is replaceable (tests replace it); when it returns, so does check_io, with
// the status.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace store {

std::int16_t check_io(std::string_view label, int file_number, std::int16_t status);

// True for the statuses check_io passes back to its caller.
bool passes_check(std::int16_t status);

// Noted by the record store for check_io's text: every engine call's status with the system error
// it ended on (0 for none), and every failed open with its path.
void note_engine_result(std::int16_t status, int system_error);
void note_failed_open(std::int16_t status, std::string_view path);

using ExitFunction = void (*)(int);
// nullptr restores the default, std::exit.
void set_exit_function(ExitFunction exit_function);
// Run on a fatal error after the data files are closed, to close the program's other files (the
// session hand-off file). An empty function removes it.
void set_close_other_files(std::function<void()> hook);

}  // namespace store
