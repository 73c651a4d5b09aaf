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
// The records are those of layouts/menu_layout.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layouts/menu_layout.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

namespace menu_rec = core::menu_rec;
namespace menu_item_rec = core::menu_item_rec;
namespace user_rec = core::user_rec;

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
