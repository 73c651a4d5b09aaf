// The per-database control records of VOLUME.SYS that the contact screen reads: the numbering
// record's counter, the list layout, the list heading and the territory table.
//
// Each is keyed by its two-character code and the 10-character database name (volume_key in
// volume_records.h). Offsets count from the record's length word.
//
//   "06" numbering record
//     OFFSET  SIZE  DESCRIPTION
//         14     4  the last number issued (32-bit)
//         34     3  the record-number prefix (volume_records.h)
//   "07" contact list layout / "37" company list layout, 8 columns from offset 30
//         30    16  8 field offsets (16-bit)
//         46    16  8 widths (16-bit)
//         62    16  8 decimal counts (16-bit)
//         78     8  8 field types (bytes)
//   "10" contact list heading / "40" company list heading
//         14    80  the heading line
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

namespace numbering_counter {
inline constexpr std::size_t kLastNumber = 14;
inline constexpr std::size_t kLength = 64;
}  // namespace numbering_counter

namespace list_layout_rec {
inline constexpr std::string_view kContactCode = "07";
inline constexpr std::string_view kCompanyCode = "37";
inline constexpr int kColumns = 8;
inline constexpr std::size_t kOffsets = 30;
inline constexpr std::size_t kWidths = 46;
inline constexpr std::size_t kDecimals = 62;
inline constexpr std::size_t kTypes = 78;
inline constexpr std::size_t kLength = 86;
}  // namespace list_layout_rec

namespace list_heading_rec {
inline constexpr std::string_view kContactCode = "10";
inline constexpr std::string_view kCompanyCode = "40";
inline constexpr bytes::Field heading{14, 80};
}  // namespace list_heading_rec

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
// A form of this length or less holds no fields; its page is passed over.
inline constexpr std::size_t kEmptyFormLength = 470;
}  // namespace volume_form

}  // namespace records
