// The windows the field editor opens over a form: help pages, pick lists, multi-line texts and the
// occurrences of a repeating field.
//
// The editor calls them through these declarations only. Help pages and pick lists are defined
// in help_pages.cpp and pick_list.cpp; until the other windows are part of the library,
// entry_windows_interim.cpp stands in for them: each says in one line at row 22 that
// the window is not available, waits for a key, puts rows 22 and 23 back, and answers as the real
// window does when the user leaves it with Esc at once (no help shown, no code chosen, the text
// and the occurrences unchanged). A real window takes the place of its stand-in: its definition
// goes into a file of its own and the stand-in's is deleted from entry_windows_interim.cpp.
#pragma once

#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "screen/form_record.h"

namespace screen {

// Shows the help page of a 6-character help identifier until the user leaves it; 1 when a page was
// shown, 0 otherwise.
int show_help(std::string_view help_id);

// Lists the table of a lookup specification and lets the user choose a code for value (an empty
// span browses). Answers 1 after showing the list, 0 when the file cannot be opened or memory is
// short; ending_key is 13 when a code was chosen (and copied over the start of value), else 0.
int pick_from_list(const LookupSpec& spec, bytes::Bytes value, std::string_view title, terminal::Key& ending_key);

// Edits a block of lines x width characters with its top left at (top_row, left_column); answers
// the ending key.
terminal::Key edit_lines(bytes::Bytes text, int lines, int width, int left_column, int top_row);

// Edits a multi-line text (type 16) in a window; answers the ending key.
terminal::Key notes_window(const FieldDescriptor& field, const RecordPointers& records, int row, int column);

// Edits the occurrences of a repeating field in a window; answers the ending key.
terminal::Key repeat_window(const FieldDescriptor& field, const RecordPointers& records, int row, int column);

}  // namespace screen
