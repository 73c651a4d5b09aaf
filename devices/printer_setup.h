// The printer set-up screen: where the next print of one kind of output goes.
//
// printer_setup(k) (declared in output_channel.h) shows the form "PRINTR" over the printer state:
// the destination, then for a port the printer name, for a file the printer name and the file
// name. The user's preferences in PARM.SYS ("p" + rep code + "xxx") keep one entry per kind of
// output, so each kind offers what was chosen for it last time.
//
//  - Changing the destination blanks the printer name and file name and clears the hint lines
//    (rows 11 and 13 from column 15). A port offers the port's default printer (system record)
//    when PARM.SYS marks the port as having one ("x" + digit) and shows where the port prints.
//  - F9: "S" and "E" get form feed and CR LF as control strings 0 and 1 and nothing else; a port
//    or file takes the control strings and status-test flag of the printer definition "P" + name,
//    and a name without one shows message 44 and asks for the name again. "F" without a file name
//    shows message 490 and asks for it. Then the first 37 bytes of the state become entry k of the
//    user's preferences (a new 1120-byte record when there is none; written under "kwrite").
//  - Esc or F10 leave without storing anything; the state keeps what the user typed.
#pragma once

#include <string_view>

#include "devices/output_channel.h"

namespace devices {

inline constexpr int kMsgPortPrintsTo = 46;     // hint: where the port's prints go
inline constexpr int kMsgAppendHint = 47;       // hint: ">>" appends
inline constexpr int kHintRow1 = 11;
inline constexpr int kHintRow2 = 13;
inline constexpr int kHintColumn = 15;
inline constexpr int kHintWidth = 60;
inline constexpr int kOutputKinds = 30;
inline constexpr std::string_view kPrinterForm = "PRINTR";

}  // namespace devices
