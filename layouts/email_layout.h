// EMAIL.SYS: the envelope of the last e-mail print and the recipients with their lists.
//
// Envelope record, key "********" (8 asterisks), 260 bytes:
//
//   OFFSET  SIZE     DESCRIPTION
//   0       2        record length word, 260
//   2       8        key
//   10      10 x 7   recipient identifiers
//   80      60       subject
//   140     4 x 30   note lines
//
// Recipient record, key "U" + identifier ("U%7.7s"):
//
//   OFFSET  SIZE     DESCRIPTION
//   0       2        record length word
//   2       1        "U"
//   3       7        identifier
//   10      30       name
//   40      38       address
//   78      1        "Y": the record is a distribution list
//   79      20 x 7   member identifiers (distribution list)
//
// The file is one a site edits, so a record may be shorter than its layout: every field is read
// through bytes::Field, which gives an empty text past a record's end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace devices {

namespace envelope_rec {
inline constexpr std::string_view kKey = "********";
inline constexpr std::size_t kSize = 260;
inline constexpr bytes::Field key{2, 8};
inline constexpr int kRecipients = 10;
inline constexpr std::size_t kIdWidth = 7;
inline constexpr bytes::Field recipient(int n) { return {10 + kIdWidth * static_cast<std::size_t>(n), kIdWidth}; }
inline constexpr bytes::Field subject{80, 60};
inline constexpr int kNoteLines = 4;
inline constexpr bytes::Field note(int n) { return {140 + 30 * static_cast<std::size_t>(n), 30}; }
}  // namespace envelope_rec

namespace recipient_rec {
inline constexpr char kPrefix = 'U';
inline constexpr std::size_t kSize = 219;
inline constexpr bytes::Field key{2, 8};
inline constexpr bytes::Field identifier{3, 7};
inline constexpr bytes::Field name{10, 30};
inline constexpr bytes::Field address{40, 38};
inline constexpr bytes::Field list_flag{78, 1};
inline constexpr int kMembers = 20;
inline constexpr bytes::Field member(int n) { return {79 + 7 * static_cast<std::size_t>(n), 7}; }
// "U" + the 7-character identifier field as the envelope holds it (blank-padded on the right, as
// the recipient record's own identifier field is, so the key is the record's bytes 2 to 9).
inline std::string key_of(std::string_view id) {
  std::string k = "U" + std::string(id.substr(0, 7));
  k.resize(8, ' ');
  return k;
}
}  // namespace recipient_rec

}  // namespace devices
