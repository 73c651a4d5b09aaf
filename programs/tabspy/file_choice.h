// Choosing the file to browse (file 1) or to copy into (file 2).
//
// A file that is open is closed first. "File Name:" at row 5, column 2 asks for up to 30
// characters at column 13 (upper case); Esc gives up, leaving the file closed; an empty name asks
// again. The file is opened in normal mode through the record file layer; when that fails,
// "File Error: " and the status stand at row 5, column 45 while the name is asked for again.
//
// A file that is open already (the other browsed file, or BTPARMS.SYS, which the layer keeps
// open) is answered -1 by the layer, with its number: it is browsed under that number, but it
// is not this choice's to close. The layer answers the same for an open file whose path merely
// ends with the name ("DATA\P1.DAT" for "P1.DAT"); that is another file, and the -1 is shown as an
// error. A file chosen as both file 1 and file 2 is closed when the last
// of the two lets it go, so the other never goes on with a number that has been closed.
//
// File 1 gets a record buffer of its record length, cleared.
#pragma once

#include "programs/tabspy/browser.h"

namespace tabspy {

// Answers whether the file is open.
bool choose_file(Browser& b, BrowsedFile& file);

void close_browsed(Browser& b, BrowsedFile& file);

}  // namespace tabspy
