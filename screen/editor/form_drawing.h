// Drawing the form in the form buffer: its fixed text, the scrolling-field markers and the
// function-key line.
//
// draw_form clears the working area (rows 4 to 20, columns 1 to 78) in the fill attribute and
// writes the form text in fill + normal. The text is written one character after another from the
// working area's top left; the byte 27 followed by a column byte and a row byte moves the writing
// place, and a place past column 79 goes on at the start of the next row, as on a video page. The
// text ends at its NUL, at the end of the screen, or at a move that is cut short. The marker
// character 16 (in fill + normal, like the text around it) stands right after every field whose text scrolls, when
// that is not past column 78; telephone fields have none. Rows 22 and 23 get the form's
// function-key labels.
#pragma once

#include "platform/bytes/record_bytes.h"

namespace screen {

inline constexpr int kFormFirstRow = 4;
inline constexpr int kFormLastRow = 20;
inline constexpr int kFormFirstColumn = 1;
inline constexpr int kFormLastColumn = 78;

void draw_form();

// Writes a form text (without its NUL) as draw_form does, over whatever is on the screen.
void draw_form_text(bytes::ConstBytes text);

// Draws the function-key line from the form buffer's labels.
void draw_form_key_line();

}  // namespace screen
