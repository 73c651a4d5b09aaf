// The entry form record (CONTROL.SYS, and the database forms of VOLUME.SYS), field by field.
//
// Form record / form buffer (4232 bytes at the most):
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2     6  form name, the key
//        8     2  offset of the first field descriptor, counted from the form text
//       10     2  bytes of all descriptors together
//       12    40  kept as read
//       52  12x10 function-key labels
//      172   6x10 function-key help identifiers
//      232     -  the form text, NUL-terminated (Esc, column, row moves the writing place), then
//                 the field descriptors
//
// Field descriptor (variable size; offsets from its first byte):
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  this descriptor's size in bytes
//        2    15  title
//       17     6  help identifier
//       23     1  row
//       24     1  column
//       25     1  type (the dictionary's 0 to 14, or 15, 16, 92 below)
//       26     1  record pointer (0 to 3)
//       27     1  length shown, or integer digits
//       28     1  stored width (text), or decimals (numbers)
//       29     1  check kind
//       30     1  occurrences, or lines of a multi-line text
//       31     1  has a default
//       32     2  mode
//       34     2  value offset from the record pointer
//       36     -  the default (length x has-default bytes), then the check data
//
// Check data of a code lookup (25 bytes): file (10), prefix (10), description offset (2),
// description length, row and column (1 each). Of a number range (16 bytes): least and greatest
// value, two doubles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes/record_bytes.h"

namespace screen {

// The form record / form buffer.
namespace form_rec {
inline constexpr std::size_t kBufferSize = 4232;
inline constexpr std::size_t kLengthWord = 0;
inline constexpr bytes::Field name{2, 6};
inline constexpr std::size_t kFirstDescriptor = 8;  // 16 bits, counted from kText
inline constexpr std::size_t kDescriptorBytes = 10; // 16 bits, all descriptors together
inline constexpr std::size_t kLabels = 52;          // 10 x 12 characters
inline constexpr std::size_t kLabelWidth = 12;
inline constexpr std::size_t kHelpIds = 172;        // 10 x 6 characters
inline constexpr std::size_t kHelpIdWidth = 6;
inline constexpr std::size_t kText = 232;           // the form text, NUL-terminated, then descriptors
inline constexpr std::size_t kTextCapacity = kBufferSize - kText;
inline constexpr int kFunctionKeys = 10;

// Label and help identifier of function key n (1 to 10).
constexpr bytes::Field key_label(int n) { return {kLabels + kLabelWidth * static_cast<std::size_t>(n - 1), kLabelWidth}; }
constexpr bytes::Field key_help(int n) { return {kHelpIds + kHelpIdWidth * static_cast<std::size_t>(n - 1), kHelpIdWidth}; }

// In the form text, Esc followed by a column byte and a row byte moves the writing place.
inline constexpr std::uint8_t kMoveMark = 27;
}  // namespace form_rec

// One field descriptor; offsets from the descriptor's first byte.
namespace field_desc {
inline constexpr std::size_t kSize = 0;  // 16 bits: this descriptor's size in bytes
inline constexpr bytes::Field title{2, 15};
inline constexpr bytes::Field help_id{17, 6};
inline constexpr std::size_t kRow = 23;
inline constexpr std::size_t kColumn = 24;
inline constexpr std::size_t kType = 25;
inline constexpr std::size_t kRecord = 26;       // which of the four record pointers (0 to 3)
inline constexpr std::size_t kLength = 27;       // characters shown, or integer digits
inline constexpr std::size_t kWidth = 28;        // stored width (text), or decimals (numbers)
inline constexpr std::size_t kCheckKind = 29;
inline constexpr std::size_t kLines = 30;        // occurrences, or lines of a multi-line text
inline constexpr std::size_t kHasDefault = 31;
inline constexpr std::size_t kMode = 32;
inline constexpr std::size_t kValueOffset = 34;  // 16 bits, from the record pointer
inline constexpr std::size_t kDefault = 36;      // length x has-default bytes
inline constexpr std::size_t kFixedSize = kDefault;
}  // namespace field_desc

// The check data of a code-lookup field, from the start of the check data.
namespace lookup_data {
inline constexpr bytes::Field file{0, 10};
inline constexpr bytes::Field prefix{10, 10};
inline constexpr std::size_t kDescriptionOffset = 20;  // 16 bits
inline constexpr std::size_t kDescriptionLength = 22;
inline constexpr std::size_t kDescriptionRow = 23;
inline constexpr std::size_t kDescriptionColumn = 24;
inline constexpr std::size_t kSize = 25;
}  // namespace lookup_data

// The check data of a number-range field: least and greatest allowed value.
namespace range_data {
inline constexpr std::size_t kLeast = 0;
inline constexpr std::size_t kGreatest = 8;
inline constexpr std::size_t kSize = 16;
}  // namespace range_data

// Field types that only forms have (the others are the dictionary's).
inline constexpr int kTypeLinesInPlace = 15;  // multi-line text edited on the form
inline constexpr int kTypeLinesWindow = 16;   // multi-line text edited in a window
inline constexpr int kTypeUpper20 = 92;       // 20 characters, upper case

// Check kinds; 4 to 7 check as 0 to 3 and also hand the form back to its caller after the field.
inline constexpr int kCheckNone = 0;
inline constexpr int kCheckLookup = 1;
inline constexpr int kCheckList = 2;
inline constexpr int kCheckRange = 3;
inline constexpr int kCheckReturns = 4;
inline constexpr int kCheckLookupNeverRefuses = 5;

inline constexpr int kMaxFields = 100;

}  // namespace screen
