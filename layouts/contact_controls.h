// The per-database control records of VOLUME.SYS that the contact screen reads beside the
// numbering record (volume_records.h) and the list layout and heading (list_layout.h): the
// territory table and the entry forms.
//
// Each is keyed by its two-character code and the 10-character database name (volume_key in
// volume_records.h). Offsets count from the record's length word.
//
//   "41" territory table
//         14  2400  100 entries of 24 bytes:
//                     0  10  low postal code
//                    10  10  high postal code
//                    20   3  rep code
//                    23   1  spare
//   "02", "03", "09", "34" entry forms: the form record from offset 12, whose first word the
//   screen sets to (record length - 12).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace records {

// The length the numbering record is made with when it is missing (as mkinstall makes it).
inline constexpr std::size_t kNumberingRecordLength = 64;

namespace territory_rec {
inline constexpr std::string_view kCode = "41";
inline constexpr std::size_t kFirstEntry = 14;
inline constexpr std::size_t kEntrySize = 24;
inline constexpr int kEntries = 100;
inline constexpr std::size_t kTableSize = kEntrySize * kEntries;  // 2,400
inline constexpr bytes::Field low{0, 10};
inline constexpr bytes::Field high{10, 10};
inline constexpr bytes::Field rep{20, 3};
}  // namespace territory_rec

namespace volume_form {
inline constexpr std::string_view kPage1 = "02";
inline constexpr std::string_view kPage2 = "03";
inline constexpr std::string_view kPage3 = "09";
inline constexpr std::string_view kCompanyContact = "34";
inline constexpr std::size_t kFormStart = 12;
}  // namespace volume_form

}  // namespace records
