// The installation's users: the three user records of MENU.SYS, 60 entries of 58 bytes each.
//
// The records are keyed by one byte (0, 1, 2) and a NUL. An installation without the first one
// does not use users at all. An entry's rep code is the user's identity; its password (4
// characters, blank for none) stays in the entry and is only ever compared, never copied out for
// showing. A record shorter than its 60 entries (a damaged one) has only the entries that fit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session/session_state.h"
#include "layouts/system_files_layout.h"

namespace store {
class DataFile;
}  // namespace store

namespace core {

struct UserList {
  bool in_use = false;  // the first user record exists
  std::vector<std::vector<std::uint8_t>> records;  // as read; a missing one is empty

  // The entries in order (at most 180); an entry that would run past its record is left out.
  std::vector<std::span<const std::uint8_t>> entries() const;
  // The entry whose rep code is rep (its first 3 characters), compared without regard to case.
  std::optional<std::span<const std::uint8_t>> find(std::string_view rep) const;
};

// Reads the user records from MENU.SYS (open in menu).
UserList read_user_list(store::DataFile& menu);

// Whether the session has a logged-on user ("NNN" means users are not in use).
inline bool users_in_use(const SessionState& s) { return std::string_view(s.rep_code).substr(0, 3) != kNoUsers; }

// An entry's colours, each kept within what a cell can show.
SessionColours entry_colours(std::span<const std::uint8_t> entry);

}  // namespace core
