// The windows the field editor opens over a form: help pages, pick lists, multi-line texts and the
// occurrences of a repeating field.
//
// The editor calls them through these declarations only. They are defined in files of their own:
// help_pages.cpp, pick_list.cpp, multi_line_editor.cpp, notes_window.cpp and repeat_window.cpp.
#pragma once

#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"
#include "screen/editor/form_record.h"

namespace screen {

// Shows the help page of a 6-character help identifier until the user leaves it; 1 when a page was
// shown, 0 otherwise.
int show_help(std::string_view help_id);

// Lists the table of a lookup specification and lets the user choose a code for value (an empty
// span browses). Answers 1 after showing the list, 0 when the file cannot be opened or memory is
// short; ending_key is 13 when a code was chosen (and copied over the start of value), else 0.
int pick_from_list(const LookupSpec& spec, bytes::Bytes value, std::string_view title, terminal::Key& ending_key);

// Edits the block of lines (area.height lines of area.width characters) at area; answers the
// ending key (multi_line_editor.h says how).
terminal::Key edit_lines(bytes::Bytes text, const terminal::Rect& area);

// Edits a multi-line text (type 16) in a window; answers the ending key.
terminal::Key notes_window(const FieldDescriptor& field, const RecordPointers& records, int row, int column);

// Edits the occurrences of a repeating field in a window; answers the ending key.
terminal::Key repeat_window(const FieldDescriptor& field, const RecordPointers& records, int row, int column);

}  // namespace screen
