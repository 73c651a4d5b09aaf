// A multi-line text as a block of lines x width characters, and the edits the multi-line editor
// makes to it: word wrap, line split and paragraph reflow.
//
// A multi-line text is stored one line after another without separators or terminators. LineBlock
// is a view over those bytes; it never reads or writes outside them. A block whose bytes are fewer
// than lines x width keeps only the whole lines that fit (a width of 0 keeps none), so a form whose
// field runs past its record edits what lies inside it and nothing more.
//
// Design notes:
//  1. wrap_word: a character other than blank typed in the last column of a line goes to the next
//     line together with the word it ends, when there is a next line and it is blank. The word is
//     the run of non-blank characters before the last column (up to the line's start, so a line
//     of one long word moves whole); it is moved to the start of the next line and blanked where
//     it was, and so is the last column, whose character the typed one replaces.
//  2. split: only when the block's last line is blank, which it then drops; the lines below the
//     split line move one lower, the split line keeps what stands before the column, and the new
//     line below holds the rest in the same columns. Nothing of the text is ever lost.
//  3. reflow: the paragraph is the run of non-blank lines around the given one. Its words (a line's
//     end also ends a word) are laid out again from the paragraph's first line, one blank between
//     words, two after a word ending in "!" or "?", and two after one ending in "." when one of the
//     first two characters of the next word is a capital letter (so "end. The" and `end. "The`
//     both keep two, and a reflowed paragraph reflows to itself). A word that does not fit on the
//     line starts the next one. (No word is longer than the width, since each line's end ends one;
//     the layout would cut such a word at the line's end.) When the paragraph comes out shorter, the lines below move up
//     and the freed lines at the block's end are blanked. When it comes out longer, the lines below
//     move down into blank lines at the block's end; if there are not enough of those the block is
//     left as it was and the answer is false, since laying the paragraph out would overwrite the
//     text below it or push it out of the block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace screen {

class LineBlock {
 public:
  LineBlock(bytes::Bytes text, int lines, int width);

  int lines() const { return lines_; }
  int width() const { return width_; }
  bool empty() const { return lines_ == 0; }

  // The character at (line, column); a blank outside the block.
  std::uint8_t at(int line, int column) const;
  // Writes one character; nothing outside the block.
  void put(int line, int column, std::uint8_t c);
  // Line n as text (empty outside the block).
  std::string_view line(int n) const;
  bool blank(int n) const;

  // Turns every control character (below 0x20) of the block into a blank.
  void blank_controls();
  // Deletes the character at (line, column), pulling the rest of the line left; the line ends in a
  // blank.
  void delete_at(int line, int column);
  // Opens a blank at (line, column), pushing the rest of the line right; its last character is lost.
  void insert_blank(int line, int column);

  // Word wrap for a character typed in the last column of `line` (note 1): answers the column of
  // the next line where the typed character goes, or -1 when there is no wrap.
  int wrap_word(int line);
  // Splits the line at the column (note 2); false when the last line is not blank.
  bool split(int line, int column);
  // Reflows the paragraph around the line (note 3); false when nothing was laid out (a blank line,
  // or a paragraph that would not fit).
  bool reflow(int line);

 private:
  bytes::Bytes row(int n) const;
  void set_line(int n, std::string_view text);
  // Moves lines [from, to) by `by` lines (negative: up); lines moved out of the block are lost.
  void move_lines(int from, int to, int by);

  bytes::Bytes text_;
  int lines_ = 0;
  int width_ = 0;
};

}  // namespace screen
