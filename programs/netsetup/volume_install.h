// Installing the records of a VOLUME.SAV into the installation's VOLUME.SYS and MENU.SYS.
//
// Every record of VOLUME.SAV is read in key order and written, inserted or replacing the record
// of the same key, so installing the same VOLUME.SAV twice leaves the same files as once:
//  - a code menu (key: database name, then "C1" or "C2") goes to MENU.SYS under "CODES     " or
//    "MORE CODES" followed by the database name, the key the menu processor looks for;
//  - every other record goes to VOLUME.SYS under its own key; in the records keyed "00", "01" and
//    "30" the database, activity and letters directory first become the chosen directory.
//
// Notes:
//  1. The directory is checked before anything is opened: a text longer than the 66 characters of
//     a directory field is refused (kPathTooLong) rather than stored cut, which would point the
//     database at a directory that is not its own.
//  2. A record is written whole, at its length word. A record keyed "00", "01" or "30" that ends
//     before the directory fields is lengthened to hold them (its new bytes blank but for the
//     directories), and a code menu shorter than its 20-character key field to hold that, so that
//     the values written are stored and read back.
//  3. A record whose length word does not even cover its own key is damaged: it is not copied and
//     is counted in `skipped`, since the key the store would take from its bytes is not its key.
//  4. The buffer is 4096 bytes, or the record length of VOLUME.SAV when that is larger.
//  5. Record errors go through check_io, which ends the program (a test's exit function returns,
//     and the installation then stops where it is).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace netsetup {

inline constexpr std::size_t kRecordBuffer = 4096;

enum class InstallResult {
  kInstalled,
  kNoVolumeFile,  // VOLUME.SYS of the current directory could not be opened: nothing was copied
  kPathTooLong,   // the directory does not fit a directory field: nothing was opened
  kStopped,       // a record error that check_io let return
};

struct InstallReport {
  InstallResult result = InstallResult::kInstalled;
  int copied = 0;
  int skipped = 0;
};

// Called with each key as it is written.
using KeyShown = std::function<void(std::string_view key)>;

// Installs subdirectory\VOLUME.SAV into VOLUME.SYS and MENU.SYS of the current directory, with the
// directories set to `directory`. Initialises the file table and closes every file at the end.
InstallReport install_volumes(std::string_view subdirectory, std::string_view directory, const KeyShown& shown);

// "%s\VOLUME.SAV" of the subdirectory name: where the file is looked for and opened.
std::string save_file_path(std::string_view subdirectory);

// The key a code menu of VOLUME.SAV takes in MENU.SYS, or an empty text when the key is not a code
// menu's.
std::string code_menu_key(std::string_view save_key);

}  // namespace netsetup
