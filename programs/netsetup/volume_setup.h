// netsetup's dialogue: the network question, the subdirectory, the installation and its result.
//
//  1. "Is this a Network version of Vendalo 3? (Y/N): " at row 0 in attribute 15, answered by one
//     key (either case); Y makes the writes of this run those of a network installation (9 users:
//     the files' user counts in BTPARMS.SYS go up while they are open), N of a single user.
//  2. "Enter Subdirectory Name: " at row 10, column 10, and the name at column 35: the program's
//     argument (in upper case) the first time, else typed in a 30-character field; Esc ends the
//     program without changes. A name whose VOLUME.SAV does not exist gets "VOLUME.SAV not found?"
//     at row 12 and is asked for again, and so does a name longer than the 66 characters a
//     subdirectory name may have.
//  3. The records are installed (volume_install.h), each key shown at row 12, column 10, and
//     "Database controls reset" is shown at row 14, column 10.
//
// A terminal's own screen comes back when netsetup ends, so what the last screen said is also
// handed back as lines for the program to write on the terminal then.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programs/netsetup/setup_terminal.h"

namespace netsetup {

inline constexpr int kNetworkUsers = 9;
inline constexpr std::size_t kMaxNameLength = 66;
inline constexpr int kTypedNameWidth = 30;

struct SetupOutcome {
  bool installed = false;
  std::vector<std::string> closing_lines;
};

SetupOutcome run_setup(SetupTerminal& io, const std::optional<std::string>& argument);

}  // namespace netsetup
