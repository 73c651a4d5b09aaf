// The exit status contactmgr ends with when it leaves for a companion program.
//
// The program that strings a session together ("transfer") runs the companion an exit status
// names, then contactmgr again with the same hand-off file. The status comes from the first
// characters of the exit name, compared without regard to case: "PSWD" 1, "UTIL" 2, "SYSTEM" 3,
// "KWOL" 4 (the output program of a contact database), "KWCO" 5 (that of a company database),
// "TMKW" 6; any other name gives 0, which ends the session like a normal end.
#pragma once

#include <string_view>

namespace core {

inline constexpr int kExitNormal = 0;
inline constexpr int kFirstCompanionStatus = 1;
inline constexpr int kLastCompanionStatus = 6;

int exit_status_for(std::string_view exit_name);

}  // namespace core
