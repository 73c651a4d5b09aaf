// The records of a database's code file P3.DAT: every code of every code table.
//
// A code record names its table by a one-character prefix and holds the code and its description;
// the account-representative and country tables keep more after them. Offsets count from the
// start of the record (its length word); the key begins at offset 2.
//
//   OFFSET  SIZE  DESCRIPTION
//   0       2     record length word (32, 256 for a country, 330 for a rep or a title)
//   2       1     table prefix ("0" activity ... "9" prefix; any other character a user table)
//   3       9     code, blank-padded                          } key 0: prefix + code (10)
//   12      20    description                                 } key 1: prefix, description, key 0
//
//   Account representative (prefix "2", 330 bytes), after the description:
//   32      10    outside line (digits dialled for an outside line)
//   42      20    alternate telephone number (stored telephone form)
//   62      20    dialling prefix
//   82      15    dialling suffix
//   97      15    regional WATS number
//   112     15    national WATS number
//   127     30    name (the description is its first 20 characters)
//   157     30    title
//   187     20    company telephone number (stored telephone form)
//   207     30    company
//   237     3x30  address lines
//
//   Country (prefix "6", 256 bytes), after the description:
//   32      8x25  address block template: plain text with "[n]" for field n of the report fields
//
// The screens edit a code record through form fields whose offsets count from offset 3 (the code),
// so a form's value offset is the record offset less kFormBase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace records {

namespace code_file {
inline constexpr std::string_view kFileName = "P3.DAT";
inline constexpr std::size_t kLengthWord = 0;
inline constexpr std::size_t kPrefix = 2;
inline constexpr bytes::Field key{2, 10};
inline constexpr bytes::Field code{3, 9};
inline constexpr bytes::Field description{12, 20};
inline constexpr std::size_t kCodeWidth = 9;
inline constexpr std::size_t kKeyWidth = 10;
inline constexpr std::size_t kPlainLength = 32;
inline constexpr std::size_t kFormBase = 3;
// Room for the longest record of the file.
inline constexpr std::size_t kBufferSize = 384;
inline constexpr std::int16_t kDescriptionKey = 1;
}  // namespace code_file

namespace rep_code_rec {
inline constexpr char kPrefix = '2';
inline constexpr std::size_t kLength = 330;
inline constexpr bytes::Field outside_line{32, 10};
inline constexpr bytes::Field alternate_phone{42, 20};
inline constexpr bytes::Field dial_prefix{62, 20};
inline constexpr bytes::Field dial_suffix{82, 15};
inline constexpr bytes::Field regional_wats{97, 15};
inline constexpr bytes::Field national_wats{112, 15};
inline constexpr bytes::Field name{127, 30};
inline constexpr bytes::Field title{157, 30};
inline constexpr bytes::Field company_phone{187, 20};
inline constexpr bytes::Field company{207, 30};
inline constexpr std::size_t kAddressLines = 3;
constexpr bytes::Field address(std::size_t line) { return {237 + 30 * line, 30}; }
}  // namespace rep_code_rec

namespace country_rec {
inline constexpr char kPrefix = '6';
inline constexpr std::size_t kLength = 256;
inline constexpr std::size_t kTemplateLines = 8;
inline constexpr std::size_t kTemplateWidth = 25;
inline constexpr bytes::Field address_block{32, kTemplateLines * kTemplateWidth};
constexpr bytes::Field template_line(std::size_t line) { return {32 + kTemplateWidth * line, kTemplateWidth}; }
}  // namespace country_rec

}  // namespace records
