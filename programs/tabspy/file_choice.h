// Choosing the file to browse (file 1) or to copy into (file 2).
//
// A file that is open is closed first. "File Name:" at row 5, column 2 asks for up to 30
// characters at column 13 (upper case); Esc gives up, leaving the file closed; an empty name asks
// again. The file is opened in normal mode through the record file layer; when that fails,
// "File Error: " and the status stand at row 5, column 45 while the name is asked for again.
//
// A file cannot be file 1 and file 2 at once: the layer answers -1 (already open) for the second
// open of a path, with the number of the first, and closing either one would then close both. So
// -1 is shown as an error like any other.
//
// File 1 gets a record buffer of its record length, cleared.
#pragma once

#include "programs/tabspy/browser.h"

namespace tabspy {

// Answers whether the file is open.
bool choose_file(Browser& b, BrowsedFile& file);

void close_browsed(Browser& b, BrowsedFile& file);

}  // namespace tabspy
