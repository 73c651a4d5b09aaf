// The values of a form's fields on the screen and in the records: shown, blanked, reset.
//
// Fields are numbered from 0 in their stored order. A range runs from `first` to `last`
// inclusive, and a `last` of 0 means "to the last field" (kToLastField); numbers outside the
// form are left out. Fields whose value lies outside its record are skipped.
//
//   show_values   each field of the range whose mode is below 2 (not hidden): its display text at
//                 its place in fill + highlight, the first field of the range with its trailing
//                 blanks and every later one without; code lookups add their description, type 15
//                 shows each of its lines on the rows below, a repeating field its first occurrence.
//   blank_values  blanks the screen area of each field from `first` on, and of its description
//                 (the values stay as they are).
//   reset_values  each field of the range whose mode is not 0 gets its type's empty value (every
//                 occurrence of a repeating field), then its default, when it has one, over the start
//                 of the value: 2 bytes for integers, 8 for numeric, dollar, percent and dates, 10 for
//                 telephone and 15 for international telephone numbers, 4 for times, 1 for tiny
//                 integers, length x lines for types 15 and 16, the length for the others; never
//                 more than 24 bytes, nor more than the default holds. A date default is then
//                 resolved as a date pattern for today.
#pragma once

#include "screen/editor/form_record.h"

namespace screen {

inline constexpr int kToLastField = 0;

void show_values(int first, int last, const RecordPointers& records);
void blank_values(int first);
void reset_values(int first, int last, const RecordPointers& records);

// How many bytes of a default reset_values copies for the field.
std::size_t default_copy_size(const FieldDescriptor& field);

}  // namespace screen
