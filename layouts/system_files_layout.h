// The records of PARM.SYS and the settings record of VOLUME.SYS that the session reads at start and
// writes at its end, field by field (the menu and user records of MENU.SYS: menu_layout.h).
//
// Offsets count from the start of the record, whose first word is its length; the key begins at
// offset 2. PARM.SYS keys are 7 characters: the system record "*******", the modem record "*MODEM "
// and the start-up record "STARTUP". VOLUME.SYS keys are two characters and the 10-character
// database name ("01%10.10s" is the database's settings record).
//
// PARM.SYS system record "*******":
//   OFFSET  SIZE  DESCRIPTION
//       14   6x4  printer names of the ports
//       38     1  "N": DOS commands not allowed
//       39     1  word processor kind
//       40    30  word processor
//       70    30  letter directory
//      100     3  letter extension
//      103     1  typist option
//      104    10  option flags
// PARM.SYS modem record "*MODEM ":
//        9    40  modem reset string
//       49    40  modem set-up string
// PARM.SYS start-up record "STARTUP" (258 bytes):
//       10   2x5  colours: normal, frame, highlight, message, background
//       20    10  database name
//       30     2  default list key digit
//       32     2  start-up word
// VOLUME.SYS settings record "01" + database name (288 bytes and more):
//        4    10  database name
//       14    30  company name
//       44    66  database directory
//      110    66  activity directory
//      176    66  letters directory
//      255     1  database switch
//      256     2  default country
//      258     1  switch three ("Y")
//      259     1  switch two ("F")
//      261     1  switch one ("Y")
//      262     1  database level digit
//      277    10  database flags
//      287     1  "Y": a company database
#pragma once

#include <cstddef>
#include <string_view>

#include "layouts/menu_layout.h"
#include "platform/bytes/record_bytes.h"

namespace core {

using bytes::Field;

namespace parm_rec {
inline constexpr std::string_view kSystemKey = "*******";
inline constexpr std::string_view kModemKey = "*MODEM ";
inline constexpr std::string_view kStartupKey = "STARTUP";
inline constexpr std::size_t kBufferSize = 512;

// System record.
inline constexpr std::size_t kPrinterNames = 14;  // 6 characters for each of the 4 printer ports
inline constexpr std::size_t kPrinterNameWidth = 6;
inline constexpr std::size_t kPrinterPorts = 4;
inline constexpr Field dos_commands{38, 1};       // "N": DOS commands not allowed
inline constexpr Field word_processor_kind{39, 1};
inline constexpr Field word_processor{40, 30};
inline constexpr Field letter_directory{70, 30};
inline constexpr Field letter_extension{100, 3};
inline constexpr Field typist_option{103, 1};
inline constexpr Field option_flags{104, 10};

// Modem record.
inline constexpr Field modem_reset{9, 40};
inline constexpr Field modem_setup{49, 40};
inline constexpr std::string_view kDefaultModemReset = "AT Z\r";
inline constexpr std::string_view kDefaultModemSetup = "AT E1Q0V0S7=60S11=60\r";

// Start-up record: written whole by save_startup_record.
inline constexpr std::size_t kStartupLength = 258;
inline constexpr std::size_t kColours = 10;  // five words: normal, frame, highlight, message, background
inline constexpr Field database_name{20, 10};
inline constexpr std::size_t kListKey = 30;     // word: the default list key digit
inline constexpr std::size_t kStartupWord = 32;  // word
}  // namespace parm_rec

namespace volume_rec {
inline constexpr std::string_view kSettingsPrefix = "01";
inline constexpr std::string_view kCompanyControlPrefix = "35";
inline constexpr std::size_t kNameWidth = 10;
inline constexpr std::size_t kBufferSize = 512;
inline constexpr std::size_t kControlRecordSize = 246;

// Settings record "01".
inline constexpr Field database_name{4, 10};
inline constexpr Field company_name{14, 30};
inline constexpr Field database_directory{44, 66};
inline constexpr Field activity_directory{110, 66};
inline constexpr Field letters_directory{176, 66};
inline constexpr Field database_switch{255, 1};
inline constexpr Field default_country{256, 2};
inline constexpr Field switch_three{258, 1};  // "Y"
inline constexpr Field switch_two{259, 1};    // "F"
inline constexpr Field switch_one{261, 1};    // "Y"
inline constexpr Field level_digit{262, 1};
inline constexpr Field database_flags{277, 10};
inline constexpr Field company_database{287, 1};
inline constexpr std::size_t kSettingsLength = 288;

// From offset 288 of "01" (and of a company database's "30"): 63 entries of 40 bytes for the
// database's own fields, each with the code table of a coded field. The whole record is 2808 bytes;
// an older or damaged one may stop short of its last entries.
inline constexpr std::string_view kCompanyFieldsPrefix = "30";
inline constexpr std::size_t kUserFieldEntries = 288;
inline constexpr std::size_t kUserFieldEntrySize = 40;
inline constexpr std::size_t kUserFieldEntryCount = 63;
inline constexpr std::size_t kUserFieldsLength = kUserFieldEntries + kUserFieldEntrySize * kUserFieldEntryCount;
namespace user_field {  // offsets within an entry
inline constexpr Field name{0, 10};
inline constexpr std::size_t kKind = 10;    // 'Z': the codes are digits only
inline constexpr std::size_t kPrefix = 11;  // the code table's prefix in P3.DAT
inline constexpr std::size_t kWidth = 12;   // the code width, a byte
}  // namespace user_field
}  // namespace volume_rec

}  // namespace core
