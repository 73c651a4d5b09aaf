// Reading transfer.cfg (see transfer_config.h).
#include "programs/transfer/transfer_config.h"

#include <sstream>

namespace transfer {

// A later entry for the same status replaces the earlier one whole, arguments included.
Config parse_config(std::istream& in) {
  Config config;
  std::string line;
  while (std::getline(in, line)) {
    // The cut is made anywhere in the line, even inside a word.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string what;
    if (!(words >> what)) continue;
    Command command;
    // A line with a first word but no program is skipped, keeping the default or earlier entry.
    if (!(words >> command.program)) continue;
    for (std::string a; words >> a;) command.arguments.push_back(a);
    if (what == "contactmgr") {
      config.main_program = command;
    } else if (what.size() == 1 && what[0] >= '1' && what[0] <= '6') {
      config.companions[static_cast<std::size_t>(what[0] - '0')] = command;
    }
  }
  return config;
}

std::string_view status_name(int status) {
  constexpr std::string_view kNames[] = {"", "PSWD", "UTIL", "SYSTEM", "KWOL", "KWCO", "TMKW"};
  // The range test keeps other statuses from indexing outside the table.
  return status >= 1 && status <= 6 ? kNames[status] : "";
}

}  // namespace transfer
