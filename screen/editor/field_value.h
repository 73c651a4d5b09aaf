// The value of one form field: where it lies in the caller's records, how wide it is, how it is
// shown and what its empty value is.
//
// A descriptor names its record pointer (0 to 3) and an offset; occurrence k of a repeating field
// lies a further k x the type's storage size on (for a text its stored width, which is what the
// record holds of it, not the part a form shows). Descriptors and records both come from files a
// site may edit, so form_value() answers an empty span for a value that does not lie wholly inside
// its buffer (or a record number above 3), and every routine of the editor then leaves the value
// alone: nothing is ever read or written outside a record.
//
// Sizes by type (one occurrence, as the editor reads and writes it):
//   6 Integer 2; 14 Tiny Integer 1; 7 Numeric, 8 Dollar, 9 Percent 8 (a double); 10 Date 8;
//   11 Phone, 12 Int'l Phone and 92 (20 upper-case characters) 20; 13 Time 4;
//   15 and 16 (multi-line) lines x the stored width; every other type the stored width, which is
//   the larger of the descriptor's length and width bytes (a text longer than its window scrolls).
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "screen/editor/form_record.h"
#include "screen/output/national_settings.h"

namespace screen {

// Field type codes the editor treats apart (the dictionary's 0 to 14 and the form's own).
namespace field_type {
inline constexpr int kAlpha = 0, kAlphaUpper = 1, kCoded = 2, kCodedUpper = 3, kLogical = 4, kZoned = 5,
                     kInteger = 6, kNumeric = 7, kDollar = 8, kPercent = 9, kDate = 10, kPhone = 11,
                     kIntlPhone = 12, kTime = 13, kTinyInteger = 14;
}  // namespace field_type

// Whether the type is a number (entered by enter_number).
bool is_number_type(int type);
// Whether the type is a plain text entered by enter_text (not a number, date, time, phone or
// multi-line text). Types 12 and 92 count: they are 20-character texts.
bool is_text_type(int type);

// The decimals a number type is entered and shown with: 0 for integers, the width byte for
// Numeric, 2 for Dollar and Percent.
int number_decimals(const FieldDescriptor& field);

// The stored width of a text field: the larger of length and width bytes (20 for types 12 and 92).
int stored_width(const FieldDescriptor& field);
// Whether the field's text is wider than its window, so it scrolls and wears the marker.
bool scrolls(const FieldDescriptor& field);

// Bytes of one occurrence, and the step from one occurrence to the next.
std::size_t value_size(const FieldDescriptor& field);
std::size_t occurrence_stride(const FieldDescriptor& field);

// The bytes of occurrence k of the field's value; empty when they do not lie inside the record.
bytes::Bytes form_value(const FieldDescriptor& field, const RecordPointers& records, int occurrence = 0);

// Columns the value takes on the screen (one line of a multi-line text).
int display_width(const FieldDescriptor& field, const NationalSettings& settings);

// The display text of a value (the first line of a multi-line text): dates, times, phones and
// numbers in their display forms, other types the first `length` characters with control
// characters as blanks. A value of the wrong size shows as blanks.
std::string value_text(const FieldDescriptor& field, bytes::ConstBytes value, const NationalSettings& settings);

// Line `line` (from 0) of a multi-line text value, control characters as blanks.
std::string value_line(const FieldDescriptor& field, bytes::ConstBytes value, int line);

// The bytes of a value as characters.
std::string_view as_chars(bytes::ConstBytes value);
// The code of a lookup field: the first `length` characters of its value.
std::string_view lookup_code(const FieldDescriptor& field, bytes::ConstBytes value);

// Sets the value to its type's empty value: zero numbers, blank texts, dates, times and phones.
void set_empty_value(const FieldDescriptor& field, bytes::Bytes value);

}  // namespace screen
