// Where the ending key of a field moves the form editor, among fields first to last (numbered
// from 0 in stored order; "earlier" and "later" rows and columns are those of the fields' places).
//
//   Enter, Right   the next field
//   Left           the previous field
//   Tab            the first field (in stored order) on the same row right of the current column,
//                  else the first field on a later row, else the first field
//   Shift-Tab      the last field on the same row left of the current column, else the last field
//                  on an earlier row, else the last field
//   Up             the last field on an earlier row at or left of the current column, else the
//                  last field
//   Down           the first field on a later row in the same column, else the next field
//   Home           the first field, and the key becomes Enter
//   End            the last field, and the key becomes Left
//   any other key  the next field
// Past the last field comes the first, before the first the last.
#pragma once

#include "platform/terminal/keys.h"
#include "screen/editor/form_record.h"

namespace screen {

// Whether the key is one of the moves above (other keys move to the next field, or end the form).
bool is_move_key(terminal::Key key);

int next_field(const Form& form, int first, int last, int current, terminal::Key& key);

}  // namespace screen
