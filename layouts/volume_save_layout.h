// VOLUME.SAV: a prepared set of database descriptions, ready to be installed into VOLUME.SYS and
// MENU.SYS of an installation.
//
// VOLUME.SAV is a record file of its own (key 12 characters) that lies in a database's directory.
// It holds two kinds of record:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       2     record length word
//   2       12    key: for a VOLUME.SYS record its own key (two-character prefix and the
//                 10-character database name, "01DEMO      "); for a code menu the 10-character
//                 database name followed by "C1" (the database's "CODES" menu) or "C2" (its
//                 "MORE CODES" menu)
//   2       20    key field of a code menu as MENU.SYS has it: installing rewrites it to
//                 "CODES     " or "MORE CODES" followed by the database name
//   ...           the rest as the VOLUME.SYS record or the MENU.SYS menu record has it
//
// The directory fields that installing points at the chosen directory are those of the settings
// record (system_files_layout.h, volume_rec): 66 characters each at 44, 110 and 176, in the
// records whose key begins with "00", "01" or "30".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "layouts/menu_layout.h"
#include "layouts/system_files_layout.h"

namespace core::volume_save_rec {

inline constexpr std::string_view kFileName = "VOLUME.SAV";
inline constexpr std::size_t kKeyLength = 12;

// The code-menu mark: key characters 11 and 12.
inline constexpr Field code_menu_mark{10, 2};
inline constexpr Field database_name{0, volume_rec::kNameWidth};  // of the key
inline constexpr std::string_view kCodesMark = "C1";
inline constexpr std::string_view kMoreCodesMark = "C2";

// A code menu's key field in its record (the menu names it takes in MENU.SYS are kCodesMenu and
// kMoreCodesMenu of menu_layout.h).
inline constexpr Field menu_key = menu_rec::key;

// The records whose directories are rewritten, by the first two characters of their key.
inline constexpr std::array<std::string_view, 3> kDirectoryPrefixes{"00", "01", "30"};
// The three directory fields lie back to back: database, activity and letters directory.
inline constexpr Field directories{volume_rec::database_directory.offset, 3 * volume_rec::database_directory.width};
static_assert(volume_rec::activity_directory.offset == directories.offset + volume_rec::database_directory.width);
static_assert(volume_rec::letters_directory.offset == directories.offset + 2 * volume_rec::database_directory.width);

}  // namespace core::volume_save_rec
