// The field comparison: one criterion's test and value against one field of a record.
//
// This is the second condition of a lookup and every criterion of a selection block. The field
// type decides how the bytes are read:
//   - numbers (Numeric, Dollar, Percent: an 8-byte double; Integer: 16 bits signed; Tiny Integer:
//     8 bits signed) compare as numbers with the criterion's double;
//   - dates compare 8 characters and times 4, a blank (or NUL) field or value counting as blanks;
//   - every other type is text: the value, trimmed of trailing blanks unless the test is EQ or NE,
//     against the field over the value's length, so PM, GT, LT, GE and LE look at as many
//     characters as the value has. EQ and NE compare the whole field with the whole value, the
//     shorter of the two padded with blanks: a field narrower than the value is never read past
//     its end, and a field wider than the value is equal only when the rest of it is blank;
//   - NF and SF upper-case both and look for the value anywhere inside the field.
// With F the comparison of the field with the value, the test decides: GE F >= 0, LE F <= 0,
// NE F != 0, EQ and PM F = 0, GT F > 0, LT F < 0, NF not found, SF found; an unknown test passes.
// A NaN on either side is unordered: it is not equal to, above or below anything, so only NE
// holds (and NF, which for numbers means "not equal").
#pragma once

#include "platform/bytes/record_bytes.h"

namespace reports {

// test: the letter sum of the criterion's test. field: the field's stored bytes in the record
// (empty when the record does not hold it: it then counts as blank or zero). value: the
// criterion's value bytes (24 in a selection block, 31 in a lookup criterion).
bool compare_field(int test, int type, bytes::ConstBytes field, bytes::ConstBytes value);

// The number a numeric field holds, by its type (0 when the bytes are too short).
double field_number(int type, bytes::ConstBytes field);

}  // namespace reports
