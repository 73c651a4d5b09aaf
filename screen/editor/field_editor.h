// The editor of one form field: the entry by type, then the field's check.
//
// edit_field edits occurrence `occurrence` of the field's value at (row, column) and answers the
// key that ended it. By type: 6 and 14 are numbers of 0 decimals (16 and 8 bits), 7 Numeric with
// the descriptor's decimals, 8 and 9 with 2; 10 a date, 11 a telephone number, 13 a time (see
// value_entry.h); 15 a multi-line text in place and 16 one in its window (entry_windows.h); every
// other type is a text (text_entry.h) with the letter "a" (0), "A" (1, 12, 92), "c" (2), "C" (3),
// "C" over " YN" (4, Logical) or "Z" (5), and "a" for a type the form does not otherwise know.
// Types 2 and 3 take no typed characters: their codes come from the pick list (F7). Characters are
// hidden when the mode is 2 or more.
//
// After the entry:
//  1. F1 shows the field's help page, and Shift-F1 to Shift-F10 the page of that function key when
//     the form gives it a label; the field is then edited again.
//  2. Esc and F2 are answered at once, without the check.
//  3. F7 on a code-lookup field opens the pick list; a chosen code is shown and checked as if
//     Enter had ended the entry, otherwise the field is edited again.
//  4. The check by kind: a lookup (kinds 1 and 5) shows the code's description; kind 1 refuses a
//     value that is not blank and not found (or whose file cannot be opened), kind 5 refuses
//     nothing. A value list (2, 6) refuses a value that is not blank and not in the list; a range
//     (3, 7) refuses a number outside it. A refused value is edited again.
// An integer outside what its 16 or 8 bits hold is refused like a number with too many digits
// (message 45), so a stored value is never a wrapped-around one. A value that lies outside its
// record is not edited: a one-line notice says so and Esc is answered.
#pragma once

#include "platform/terminal/keys.h"
#include "screen/editor/form_record.h"

namespace screen {

terminal::Key edit_field(const FieldDescriptor& field, const RecordPointers& records, int row, int column,
                         int occurrence = 0);

// Whether the field's value passes its check (looking a code up shows its description).
bool check_field(const FieldDescriptor& field, bytes::ConstBytes value);

}  // namespace screen
