// The menu records of MENU.SYS and their items, field by field.
//
// A menu is one record: the length word, a 20-byte key (the 10-character menu name, blank-padded;
// "CODES     " and "MORE CODES" carry the 10-character database name after it), the menu's own
// password and access level, the number of items and then the items, 54 bytes each. The menu
// processor reads a menu into a buffer of kBufferSize bytes, which holds at most kMaxItems items.
//
// The stored item count is not to be trusted: a site edits MENU.SYS, and a count that runs past the
// record's length word or past the buffer would make the menus read bytes that are not items.
// item_count() answers how many items really lie inside both, and every reader of items goes
// through it.
//
// Item actions, by their first character:
//   '^' + menu name  a pull-down one level deeper;
//   '*' + number     a built-in function: the number is the selection code;
//   '+' + command    a DOS command, after which the menu stays;
//   blank            nothing;
//   anything else    a companion program's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace core {

namespace menu_rec {
inline constexpr std::size_t kBufferSize = 1690;
inline constexpr std::size_t kNameWidth = 10;
inline constexpr bytes::Field key{2, 20};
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

// The menus the processor knows by name.
inline constexpr std::string_view kMainMenu = "MAIN      ";
inline constexpr std::string_view kOutputMenuName = "OUTPUT    ";
inline constexpr std::string_view kCodesMenu = "CODES     ";
inline constexpr std::string_view kMoreCodesMenu = "MORE CODES";

// The key a menu is read by: "%10.10s" of the name, and the database name after "CODES     " and
// "MORE CODES".
std::string menu_key(std::string_view name, std::string_view database_name);

// The number of items that lie wholly inside both the buffer and the record's length word, and at
// most the stored count (a negative count is 0).
int item_count(bytes::ConstBytes record);

// Item index of the record (0 to item_count - 1); an empty span for any other index.
bytes::ConstBytes menu_item(bytes::ConstBytes record, int index);
bytes::Bytes menu_item(bytes::Bytes record, int index);

// A password field as it is compared: the bytes up to the first NUL, blank-padded to 4. Blank and
// "NONE" mean no password.
std::string password_text(std::string_view field);
bool no_password(std::string_view field);

}  // namespace core
