// A database's settings record ("01" + name in VOLUME.SYS) taken into the session.
//
// The database selection and the fresh start take the same fields: name, company name, the three
// directories, the database switch and default country, the three database switches, the level
// digit, the ten "Y"/"N" flags and whether it is a company database (which also makes records list
// by key "1"). They differ only in the level a byte that is not a digit stands for, so the caller
// says which.
#pragma once

#include <cstdint>
#include <span>

#include "core/session/session_state.h"

namespace core {

// A record shorter than the settings record leaves the session as it was and answers false.
bool take_database_settings(std::span<const std::uint8_t> record, std::uint16_t level_when_not_digit,
                            SessionState& session);

}  // namespace core
