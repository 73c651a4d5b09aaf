// MENU.SYS from its sources: the menus (an indented tree) and the user list, and back.
//
// Menus. A block begins with "menu NAME" at the left margin (database=DB for the code-table
// menus "CODES" and "MORE CODES", whose keys carry the database name; password= and level= guard
// the menu). Each item is a line indented by two blanks a level:
//
//   menu MAIN
//     "Contacts"    help=MN-013 action=*13 database
//     "Output"      help=MN-020 menu=OUTPUT
//       "Reports"   help=MN-021 action=*14 database
//
// The text comes first (its first character is the hot key); help= names the HELP.SYS page;
// action= is "*CODE" (a built-in function), "^MENU" (a pull-down), "+COMMAND" (a DOS command) or a
// program name; menu=NAME is "^NAME" and the lines indented under it are that menu's items
// (menu-password= and menu-level= guard it); password= and level= guard the item; the word
// "database" marks an item that needs an open database. Every pull-down an item names must exist.
//
// Users. One line a user: "user REP name=... password=... database=... colours=N,F,H,M,B" (normal,
// frame, highlight, message and background colours). They fill the user records (keys: the bytes
// 0, 1 and 2), 60 users to a record.
//
// Records: menu record (key "%-10s" of the name, then the database name for the code menus, NUL
// padded to 20): unused bytes 22-61, password (4) at 62, level at 66, item count at 68, 54-byte
// items from 70: text (30), help (6), password (4), level (16 bits), action (11), needs-database
// flag "Y". User record: entries of 58 bytes from 22: rep code (3), spare, name (30), password (4),
// default database (10), five colour words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

namespace menu_rec {
inline constexpr std::size_t kKey = 2;
inline constexpr std::size_t kKeyWidth = 20;
inline constexpr std::size_t kNameWidth = 10;
inline constexpr std::size_t kPassword = 62;
inline constexpr std::size_t kLevel = 66;
inline constexpr std::size_t kItemCount = 68;
inline constexpr std::size_t kFirstItem = 70;
inline constexpr std::size_t kItemSize = 54;
inline constexpr int kMaxItems = 30;
inline constexpr std::size_t kBufferSize = 1690;
}  // namespace menu_rec

namespace menu_item {
inline constexpr std::size_t kText = 0, kTextWidth = 30;
inline constexpr std::size_t kHelp = 30, kHelpWidth = 6;
inline constexpr std::size_t kPassword = 36, kPasswordWidth = 4;
inline constexpr std::size_t kLevel = 40;
inline constexpr std::size_t kAction = 42, kActionWidth = 11;
inline constexpr std::size_t kNeedsDatabase = 53;
}  // namespace menu_item

namespace user_rec {
inline constexpr std::size_t kFirstEntry = 22;
inline constexpr std::size_t kEntrySize = 58;
inline constexpr int kEntries = 60;
inline constexpr int kRecords = 3;
inline constexpr std::size_t kSize = kFirstEntry + kEntrySize * kEntries;  // 3502
inline constexpr std::size_t kRep = 0, kName = 4, kPassword = 34, kDatabase = 38, kColours = 48;
}  // namespace user_rec

struct MenuItem {
  std::string text, help, password, action;
  int level = 0;
  bool needs_database = false;
};

struct Menu {
  std::string name, database, password;
  int level = 0;
  std::vector<MenuItem> items;
  int line_number = 0;
};

struct User {
  std::string rep, name, password, database;
  int colours[5] = {7, 7, 15, 15, 0};  // normal, frame, highlight, message, background
};

// Menu blocks and user lines, in any mix (the menu and user sources, and a dump of MENU.SYS).
// Menus and users already in the vectors count for repeats and links.
std::optional<SourceError> parse_menus(const Source& source, std::vector<Menu>& menus, std::vector<User>& users);
// Every pull-down an item names exists (the code-table menus by name, for any database).
std::optional<std::string> check_menu_links(const std::vector<Menu>& menus);
std::vector<Record> menu_records(const std::vector<Menu>& menus, const std::vector<User>& users);
FileShape menu_file_shape();
// Menus in tree form from MAIN, then the others; then the users.
std::string dump_menus(const std::vector<Record>& records);

}  // namespace mkinstall
