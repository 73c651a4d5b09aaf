// TABSPY from start to end: the start settings on the screen, the main prompt, and the way out.
//
// The main prompt "TABSPY:   G(et Q(uit D(isplay keys" stands on row 4. Before each key row 5 shows
// the open files ("File 1: " and its name, "File 2: " and its name). G chooses file 1, D lists its
// keys, Q leaves: every data file is closed, and rows 4 to 20 are cleared (a program started
// without any argument clears the whole terminal instead, which the caller does once the display
// is closed). Other keys do nothing.
#pragma once

#include "programs/tabspy/browser.h"
#include "programs/tabspy/session_start.h"

namespace tabspy {

// Puts the settings in place: colours, the number of users, the cleared screen, the function-key
// line when a hand-off file gave them; then the open-file table.
void begin(Browser& b, const StartSettings& settings, bool from_handoff);

// Runs the main prompt until Q.
void run_browser(Browser& b);

// Closes every file; clears rows 4 to 20 unless the caller clears the terminal.
void finish(Browser& b, bool clear_terminal);

}  // namespace tabspy
