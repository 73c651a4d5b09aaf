// Reading the menu records of MENU.SYS (layouts/menu_layout.h) safely.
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

#include "layouts/menu_layout.h"
#include "platform/bytes/record_bytes.h"

namespace core {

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
