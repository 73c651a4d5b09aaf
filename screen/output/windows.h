// Framed windows: the half-block frame and the single-line frame, each with a centred title.
//
// A window is given by its inside: a terminal::Rect of row y, column x, n lines of width w. The
// frame lies one cell outside it at the top and bottom and two cells to each side, so the whole
// window covers columns x - 2 to x + w + 1 and rows y - 1 to y + n; all of that is cleared in the fill attribute before
// the frame is drawn. The title is cut to 15 characters, trailing blanks removed, followed by one
// blank, and centred in the top edge; an empty title leaves the edge whole. Drawing clips at the
// screen's edges like every other write. Neither routine saves what it covers: a caller that wants
// it back saves the window's area first (window_area gives it).
//
//   block_window: top edge 220, bottom 223, left 221, right 222 (half blocks), in
//                 background x 16 + normal.
//   line_window:  0xC4 and 0xB3 with corners 0xDA 0xBF 0xC0 0xD9, in background x 16 + frame;
//                 the width grows to the title's length + 4 when the title is longer than it.
#pragma once

#include <string_view>

#include "platform/terminal/screen.h"

namespace screen {

inline constexpr std::size_t kMaxWindowTitle = 15;

// The cells a window of that inside covers, frame included (before clipping).
terminal::Rect window_area(const terminal::Rect& inside);

void block_window(const terminal::Rect& inside, std::string_view title);
void line_window(const terminal::Rect& inside, std::string_view title);

}  // namespace screen
