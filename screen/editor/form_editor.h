// The form editor: runs the user through the fields of the form in the form buffer.
//
// edit_form edits fields first to last (numbered from 0 in stored order; a last of 0 means the
// last field that is entered), starting at `current`, until a key ends the form or a field hands
// the form back to its caller. It answers the ending key and gives back, in out_current and
// out_next, the field just left and the one the key moves to; a caller that acts on a value calls
// edit_form again with out_next as the current field.
//
// Design notes:
//  1. Each field is edited by edit_field, a type 16 field by the notes window, another repeating
//     field (two lines or more) by the repeating-field window. A field of mode 0 is not edited:
//     the previous ending key moves on from it the same way (Enter at the start).
//  2. The ending key moves the current field as form_navigation.h says. Esc and F2 end the form,
//     and so does every other extended key (0xC0 and above with EUROCHAR, 0x80 without): the key
//     is answered. Any other key goes to the next field.
//  3. A field of check kind 4 or more hands the form back after it is left.
//  4. While a code-lookup field is current, the F7 label names its list (set_list_label) and is
//     written "%-12.12s" at row 23, column 20 in the frame attribute; a field without a lookup
//     after one blanks it. The form's own F7 label is back, in the buffer and on the screen,
//     whenever edit_form answers.
//  5. It never spins: a range in which no field is entered, a form with no fields, or moves that
//     keep landing on fields of mode 0 (Tab can cycle among them) answer Esc at once or fall back
//     to moving field by field.
#pragma once

#include "platform/terminal/keys.h"
#include "screen/editor/form_record.h"

namespace screen {

inline constexpr int kListLabelRow = 23;
inline constexpr int kListLabelColumn = 20;

terminal::Key edit_form(int first, int last, int current, int& out_current, int& out_next,
                        const RecordPointers& records);

}  // namespace screen
