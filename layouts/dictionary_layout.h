// The record layouts of the data dictionary: the dictionary record, its field definitions, the
// coded-field records beside it, and the code record a description comes from.
//
// DDB.SYS (contact database) and DCB.SYS (company database) hold one dictionary record each, keyed
// "fPROSPECT  " and "fCOMPANY   ". Field n's 22-byte definition lies at 62 + 22 x n; the count at
// 58 says how many there are, at most 200 in the 4462-byte buffer. A field's value lies in a data
// record at 2 + its value offset (counted from the byte after the length word), occurrence k of a
// repeating field a further k x its storage size on. Bytes not named here are kept as read.
//
// Dictionary record:
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2    11  key "fPROSPECT  " or "fCOMPANY   "
//       58     2  field count (signed)
//       62  22xN  field definitions
// Field definition (offsets from its first byte):
//        1    15  field name
//       16     1  type (FieldType)
//       17     1  length: characters, or integer digits of a number
//       18     1  decimals
//       19     1  option: below 2, the value may be read as a rep code
//       20     2  value offset, from the byte after the length word
// Coded-field record (key "F" + the name in upper case, 16):
//       25     1  "F": a coded field
//       64     1  the code table's prefix in P3.DAT
// Code record of P3.DAT (key: prefix and code, 10):
//       12    20  description
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layouts/code_file_layout.h"
#include "platform/bytes/record_bytes.h"

namespace screen {

namespace dictionary_rec {
inline constexpr std::size_t kBufferSize = 4462;
inline constexpr std::size_t kLengthWord = 0;
inline constexpr bytes::Field key{2, 11};
inline constexpr std::size_t kFieldCount = 58;  // 16 bits signed
inline constexpr std::size_t kFirstField = 62;
inline constexpr std::size_t kFieldSize = 22;
inline constexpr int kMaxFields = 200;
constexpr std::size_t field_offset(int n) { return kFirstField + kFieldSize * static_cast<std::size_t>(n); }

// The lookup keys of the database's main file, kept in bytes the record leaves free: the count (at
// most 8) at 18, then the place in the dictionary of each key's field (key 1 first).
inline constexpr std::size_t kLookupCount = 18;
inline constexpr std::size_t kLookupFields = 19;
inline constexpr int kMaxLookupKeys = 8;

inline constexpr std::string_view kContactKey = "fPROSPECT  ";
inline constexpr std::string_view kCompanyKey = "fCOMPANY   ";
inline constexpr std::string_view kContactFile = "DDB.SYS";
inline constexpr std::string_view kCompanyFile = "DCB.SYS";
}  // namespace dictionary_rec

// A field definition; offsets from its first byte.
namespace field_def {
inline constexpr bytes::Field name{1, 15};
inline constexpr std::size_t kType = 16;
inline constexpr std::size_t kLength = 17;    // characters, or integer digits of a number
inline constexpr std::size_t kDecimals = 18;
inline constexpr std::size_t kOption = 19;    // below 2: the value may be read as a rep code
inline constexpr std::size_t kValueOffset = 20;  // 16 bits
}  // namespace field_def

// A coded-field record in the dictionary file: key "F" + the field name in upper case.
namespace coded_field_rec {
inline constexpr bytes::Field key{2, 16};
inline constexpr std::size_t kCodedFlag = 25;    // 'F' for a coded field
inline constexpr std::size_t kTablePrefix = 64;  // the code table's prefix in P3.DAT
inline constexpr std::size_t kBufferSize = 128;
inline constexpr char kCoded = 'F';
}  // namespace coded_field_rec

// A code record of P3.DAT, as far as a description needs it: the key is the table prefix and the
// code, blank-padded to 9 characters.
namespace code_rec {
inline constexpr bytes::Field description = records::code_file::description;
inline constexpr std::size_t kBufferSize = 256;
}  // namespace code_rec

// Field types 0 to 14.
enum class FieldType : std::uint8_t {
  alpha = 0,
  alpha_upper = 1,
  coded = 2,
  coded_upper = 3,
  logical = 4,
  zoned = 5,
  integer = 6,
  numeric = 7,
  dollar = 8,
  percent = 9,
  date = 10,
  phone = 11,
  intl_phone = 12,
  time = 13,
  tiny_integer = 14,
};
inline constexpr int kLastFieldType = 14;

}  // namespace screen
