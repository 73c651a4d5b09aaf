// The multi-line editor: edit_lines (declared with the other entry windows in entry_windows.h)
// edits a block of lines x width characters in place, its top left at (top_row, left_column).
// The notes of form fields (types 15 and 16) are edited with it.
//
// Design notes:
//  1. Control characters of the block become blanks when editing starts. While editing, the block
//     is shown in the highlight attribute with the character under the cursor in fill + highlight,
//     and the clock runs while a key is awaited. When editing ends the block is shown as a value at
//     rest (fill + highlight), as the form shows its values.
//  2. The cursor starts at the top line's first column and never leaves the block: moving above the
//     top line (Left or Backspace at its first column, Up, Shift-Tab) ends the editor with the key
//     Left, and moving below the last line (Right or a character typed at its last column, Down,
//     Tab, Enter) ends it with Enter. Otherwise Left and Right wrap between lines, Tab goes to the
//     next column that is a multiple of 5 (past the last column: the next line's first), Shift-Tab
//     to the previous one (from the first column: the last such column of the line above), Enter
//     to the next line's first column, Up and Down one line in the same column.
//  3. Backspace moves left as Left does and blanks the character it reaches. Del and Ins delete and
//     open a blank at the cursor within its line (the line's last character is lost to Ins).
//  4. A character is typed over the cursor's one and the cursor moves right; the characters are
//     those of a type "a" text (entry_checks.h, typed_key), so with EUROCHAR the accented letters
//     are typed too. A character other than blank typed at the last column wraps its word onto a
//     blank next line first (line_block.h, note 1).
//  5. Alt-S splits the line at the cursor and Alt-J reflows the paragraph (line_block.h); the
//     cursor stays where it is. A reflow that cannot be laid out sounds the bell.
//  6. Esc ends, and so does every key that ends a text entry (ends_entry: the extended keys and the
//     characters from 0xC0 up with EUROCHAR, 0x80 up without); the key is answered. Other keys are
//     ignored.
//  7. A block that holds no whole line (a width of 0, or fewer bytes than one line) awaits one key
//     and answers it; a block shorter than lines x width edits the whole lines it holds.
#pragma once

#include "screen/editor/entry_windows.h"

namespace screen {

inline constexpr int kLineTabStep = 5;

}  // namespace screen
