// SITE.CFG (see site_settings.h).
#include "core/session/site_settings.h"

#include <fstream>
#include <sstream>
#include <string>

#include "core/session/session_state.h"

namespace core {

// Reads the settings a line at a time, once for the user count and, in a separate pass, for the
// record engine. Each pass skips the lines it can't use and lets the last valid one win. When the
// file can't be opened, the defaults stand: one user and a default EngineChoice.
int site_users(std::istream& site) {
  int users = 1;
  std::string line;
  while (std::getline(site, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#' || word != "users") continue;
    long n = 0;
    std::string rest;
    // A further word makes the line invalid, so "users 5 # office" is skipped like "users 0", and
    // an earlier valid count stays.
    if ((words >> n) && !(words >> rest) && n >= 1 && n <= kMaxUsers) users = static_cast<int>(n);
  }
  return users;
}

int installation_users() {
  std::ifstream site{std::string(kSiteFile)};
  return site ? site_users(site) : 1;
}

recmgr::EngineChoice site_records(std::istream& site) {
  recmgr::EngineChoice choice;
  std::string line;
  while (std::getline(site, line)) {
    if (auto c = recmgr::parse_records_setting(line)) choice = *c;
  }
  return choice;
}

void use_installation_records() {
  std::ifstream site{std::string(kSiteFile)};
  recmgr::choose_engine(site ? site_records(site) : recmgr::EngineChoice{}).ignore();
}

}  // namespace core
