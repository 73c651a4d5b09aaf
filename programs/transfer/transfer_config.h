// transfer.cfg: which program runs for each exit status of contactmgr.
//
// The session runs as: contactmgr with the hand-off file; when it ends with a status from 1 to 6,
// the companion program configured for that status, then contactmgr again with the same file; a
// status of 0 ends the session. The file is plain text in the installation directory, one entry a
// line, words separated by blanks, "#" starting a comment:
//
//     contactmgr /opt/vendalo/bin/contactmgr      the main program (default: "contactmgr")
//     3 /opt/vendalo/bin/system-tools --quiet     status 3: program and its own arguments
//
// A companion gets its configured arguments and then the hand-off file's name. Programs are started
// directly, never through a shell; a name without a slash is looked for in the current directory,
// then along PATH. Lines that name no known status are ignored, so a site's file can never stop a
// session from starting.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

namespace transfer {

inline constexpr std::string_view kConfigFile = "transfer.cfg";

struct Command {
  std::string program;  // empty: none configured
  std::vector<std::string> arguments;
};

struct Config {
  Command main_program{"contactmgr", {}};
  std::array<Command, 7> companions;  // by exit status; 0 unused
};

Config parse_config(std::istream& in);

// The request a status names, for messages: "PSWD", "UTIL", "SYSTEM", "KWOL", "KWCO", "TMKW".
std::string_view status_name(int status);

}  // namespace transfer
