// Whether the terminfo database knows a terminal type.
//
// ncurses' newterm keeps part of what it allocated when the type is unknown, so the display asks
// here first and calls newterm only for a type that will work. The check lives in a file of its own
// because it needs term.h, whose capability macros (lines, columns, bell ...) would clash with
// ordinary names anywhere else.
#pragma once

namespace terminal {

// term nullptr means $TERM. fd is the terminal the type is meant for.
bool terminal_type_known(const char* term, int fd);

}  // namespace terminal
