// The menu services of a running session (see session_services.h).
#include "core/session/session_services.h"

#include "core/databases/control_reset.h"
#include "core/databases/database_lock.h"
#include "core/databases/database_selection.h"
#include "core/logon/logon.h"
#include "core/logon/logon_log.h"
#include "core/logon/user_status.h"

namespace core {

// Passes each menu service on to the core function of the same name and adds the macro player or
// the end-of-program callback where that function takes one. The core:: in front of each call is
// needed: inside a member the bare name finds the member itself, so show_user_status(s) would call
// itself without end.
LogonResult SessionServices::log_on(SessionState& s) { return core::log_on(s, {player_, end_program_}); }

// The core function answers a bare bool, where true means the user is already logged on, not that
// the record was written.
LogResult SessionServices::write_log(SessionState& s, std::string_view status) {
  return core::write_log(s, status) ? LogResult::kAlreadyLoggedOn : LogResult::kWritten;
}

void SessionServices::show_user_status(SessionState& s) { core::show_user_status(s); }

bool SessionServices::select_database(SessionState& s, std::string_view name) {
  return core::select_database(s, name, player_);
}

void SessionServices::choose_database(SessionState& s, bool by_list) { core::choose_database(s, by_list, player_); }

bool SessionServices::check_lock(SessionState& s) { return core::check_lock(s); }

void SessionServices::lock_database(SessionState& s) { core::lock_database(s); }

void SessionServices::unlock_database(SessionState& s) { core::unlock_database(s); }

void SessionServices::reset_controls(SessionState& s) { core::reset_controls(s); }

bool SessionServices::needs_database(SessionState& s) { return core::needs_database(s); }

}  // namespace core
