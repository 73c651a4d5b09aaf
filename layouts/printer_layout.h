// The printer state, the printer definitions, the port records and the users' print preferences.
//
// The printer state is 820 bytes that the output channel works from; the session keeps it and
// carries it in the hand-off file, so a companion program finds the destination the user chose.
//
//   OFFSET  SIZE     DESCRIPTION
//   0       1        destination: "1"-"3" printer port LPT1-LPT3, "F" file, "S" screen,
//                    "E" e-mail, blank none
//   1       6        printer name (ports): the PARM.SYS definition "P" + name
//   7       1        not used
//   8       30       file name (destination "F"); ">>" in front means append
//   38      1        not used
//   39      1        "1": test the printer's status before printing (from the definition)
//   40      26 x 30  control strings 0 to 25, each up to 30 bytes, NUL-padded
//
// Control strings: 0 end of page, 1 end of line, 5 and 9 sent after 23 when output starts, 23
// reset (at start and end), 24 and 25 print mode on and off; the others belong to the report and
// form printing. They are bytes for the printer and are sent as they stand.
//
// PARM.SYS records of the printers (keys 7 characters):
//
//   "P" + name (6)      printer definition: the state's offsets 39 and 40 to 819 hold its flag
//                       and control strings (820 bytes)
//   "x" + port digit    marks a port that has a printer attached
//   "*******"           system record: at 14 + 6 x port digit the port's default printer name
//   "p" + rep (3) + "xxx"  the user's print preferences, 1120 bytes: from offset 9 one 37-byte
//                       entry per kind of output, the first 37 bytes of a printer state (so the
//                       file name keeps its first 29 characters)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"

namespace devices {

using bytes::Field;

namespace printer_state_rec {
inline constexpr std::size_t kSize = 820;
inline constexpr Field destination{0, 1};
inline constexpr Field printer_name{1, 6};
inline constexpr Field file_name{8, 30};
inline constexpr Field status_test{39, 1};
inline constexpr std::size_t kControls = 40;
inline constexpr std::size_t kControlWidth = 30;
inline constexpr int kControlCount = 26;
inline constexpr Field control(int n) { return {kControls + kControlWidth * static_cast<std::size_t>(n), kControlWidth}; }
// The bytes blanked when the destination changes: everything after it up to the status flag.
inline constexpr Field after_destination{1, 38};
// The part a preference entry keeps.
inline constexpr std::size_t kPreferenceBytes = 37;

inline constexpr char kFile = 'F';
inline constexpr char kScreen = 'S';
inline constexpr char kEmail = 'E';
inline constexpr char kStatusTestOn = '1';
inline constexpr std::string_view kAppendMark = ">>";

// The control strings of the channel itself.
inline constexpr int kEndOfPage = 0;
inline constexpr int kEndOfLine = 1;
inline constexpr int kStartFirst = 23;  // reset, sent first and last
inline constexpr int kStartSecond = 5;
inline constexpr int kStartThird = 9;
}  // namespace printer_state_rec

namespace printer_definition_rec {
inline constexpr char kPrefix = 'P';
inline constexpr std::size_t kSize = 820;
inline constexpr Field status_test{39, 1};
inline constexpr Field controls{40, 780};
inline std::string key(std::string_view name) {
  std::string k(1, kPrefix);
  k += name.substr(0, 6);
  k.resize(7, ' ');
  return k;
}
}  // namespace printer_definition_rec

namespace port_rec {
inline std::string key(int port) { return "x" + std::to_string(port); }
}  // namespace port_rec

namespace port_names_rec {
inline constexpr std::size_t kFirst = 14;
inline constexpr std::size_t kWidth = 6;
// The default printer name of port digit 1 to 3 in the system record.
inline constexpr Field name(int port) { return {kFirst + kWidth * static_cast<std::size_t>(port), kWidth}; }
}  // namespace port_names_rec

namespace preferences_rec {
inline constexpr std::size_t kSize = 1120;
inline constexpr std::size_t kFirstEntry = 9;
inline constexpr std::size_t kEntrySize = 37;
inline constexpr int kEntries = static_cast<int>((kSize - kFirstEntry) / kEntrySize);  // 30
inline constexpr Field entry(int kind) { return {kFirstEntry + kEntrySize * static_cast<std::size_t>(kind), kEntrySize}; }
// "p" + the rep code's first 3 characters (blank-padded) + "xxx".
inline std::string key(std::string_view rep_code) {
  std::string rep(rep_code.substr(0, 3));
  rep.resize(3, ' ');
  return "p" + rep + "xxx";
}
}  // namespace preferences_rec

}  // namespace devices
