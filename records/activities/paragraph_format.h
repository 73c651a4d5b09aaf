// Reformatting one paragraph of an activity comment (F6 or Alt-J in the comment editor).
//
// The paragraph is the run of non-blank lines holding the cursor line. Its words (a run of blanks
// separates two) are laid out again from its first line, which keeps its indentation:
//  1. Words are separated by one blank; one more follows a word ending in "!" or "?", and one more a
//     word ending in "." unless the next word begins with two lower-case letters (an abbreviation
//     inside a sentence, "e.g. the").
//  2. A word moves to the next line when the line's text, the blanks before the word and the word
//     would pass column 78.
//  3. A paragraph that needs more lines takes them from below: blank lines are inserted after it and
//     the lines below move down. One that needs fewer gives them back: the lines below move up and
//     blank lines enter at the end.
// Nothing is ever lost: when the lines pushed down would carry text past the 60th line, the
// paragraph is left exactly as it was and the answer says so (the editor beeps).
#pragma once

#include <cstddef>

#include "records/activities/activity_record.h"

namespace records::activities {

enum class Reformat {
  kDone,
  kBlankLine,  // the cursor is on a blank line: there is no paragraph
  kNoRoom,     // the grown paragraph would push text past the last line; nothing changed
};

// line is the cursor's line, 0 to 59.
Reformat reformat_paragraph(CommentLines& comment, std::size_t line);

}  // namespace records::activities
