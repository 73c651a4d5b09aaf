// MENU.SYS: the menu records and their items, and the user records.
//
// Menu record (key: the 10-character menu name, blank-padded; "CODES     " and "MORE CODES" carry
// the 10-character database name after it; NUL-padded to 20):
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2    20  key: menu name (10), database name (10) or NULs
//       22    40  unused
//       62     4  the menu's password; blank or "NONE": none
//       66     2  the menu's access level (signed)
//       68     2  item count (signed; not to be trusted, see core/menus/menu_record.h)
//       70  54xN  the items
//
// Menu item (54 bytes, offsets from its first byte):
//
//   OFFSET  SIZE  DESCRIPTION
//        0    30  text; its first character is the hot key
//       30     6  help identifier
//       36     4  password
//       40     2  access level (signed)
//       42    11  action: "^MENU", "*CODE", "+COMMAND" or a program name
//       53     1  "Y": the item needs an open database
//
// User record (keys: one byte 0, 1 or 2; 3502 bytes):
//
//   OFFSET  SIZE  DESCRIPTION
//        0     2  record length word
//        2    20  key
//       22  58x60 the entries
//
// User entry (58 bytes, offsets from its first byte):
//
//   OFFSET  SIZE  DESCRIPTION
//        0     3  rep code
//        3     1  spare (blank)
//        4    30  user name
//       34     4  password; blank: none
//       38    10  default database
//       48    10  five colour words: normal, frame, highlight, message, background
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace core {

namespace menu_rec {
inline constexpr std::size_t kBufferSize = 1690;
inline constexpr bytes::Field key{2, 20};
inline constexpr bytes::Field name{2, 10};
inline constexpr bytes::Field database{12, 10};  // the code-table menus only
inline constexpr std::size_t kNameWidth = name.width;
inline constexpr bytes::Field password{62, 4};
inline constexpr std::size_t kAccessLevel = 66;  // signed word
inline constexpr std::size_t kItemCount = 68;    // word
inline constexpr std::size_t kFirstItem = 70;
inline constexpr std::size_t kItemSize = 54;
inline constexpr int kMaxItems = static_cast<int>((kBufferSize - kFirstItem) / kItemSize);
static_assert(kMaxItems == 30);
}  // namespace menu_rec

// Offsets inside one item.
namespace menu_item_rec {
inline constexpr bytes::Field text{0, 30};  // its first character is the hot key
inline constexpr bytes::Field help_key{30, 6};
inline constexpr bytes::Field password{36, 4};
inline constexpr std::size_t kAccessLevel = 40;  // signed word
inline constexpr bytes::Field action{42, 11};
inline constexpr bytes::Field needs_database{53, 1};  // "Y"
}  // namespace menu_item_rec

namespace user_rec {
inline constexpr std::size_t kRecordSize = 3502;
inline constexpr std::size_t kFirstEntry = 22;
inline constexpr std::size_t kEntrySize = 58;
inline constexpr std::size_t kEntries = 60;
inline constexpr std::size_t kRecords = 3;  // keys: one byte 0, 1 or 2
static_assert(kFirstEntry + kEntrySize * kEntries == kRecordSize);
// Offsets inside one entry.
inline constexpr bytes::Field rep_code{0, 3};
inline constexpr bytes::Field spare{3, 1};
inline constexpr bytes::Field user_name{4, 30};
inline constexpr bytes::Field password{34, 4};  // blank: none
inline constexpr bytes::Field default_database{38, 10};
inline constexpr std::size_t kColours = 48;  // five words: normal, frame, highlight, message, background
inline constexpr std::size_t kColourWords = 5;
}  // namespace user_rec

// The menus and requests known by name: "%10.10s" of the name, as keys and the hand-off file hold
// them.
inline constexpr std::string_view kMainMenu = "MAIN      ";
inline constexpr std::string_view kOutputMenuName = "OUTPUT    ";
inline constexpr std::string_view kCompanyTaskMenu = "COMPTASK  ";
inline constexpr std::string_view kCodesMenu = "CODES     ";
inline constexpr std::string_view kMoreCodesMenu = "MORE CODES";

}  // namespace core
