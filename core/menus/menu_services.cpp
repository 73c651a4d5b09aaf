// The default bodies of the menu services (see menu_services.h).
#include "core/menus/menu_services.h"

#include "core/session/session_functions.h"
#include "screen/windows/help_pages.h"

namespace core {

// Answering kLoggedOn lets open_menus go on to draw the menus after the message; kFailed would
// make it return kEnd.
LogonResult MenuServices::log_on(SessionState&) {
  show_not_available();
  return LogonResult::kLoggedOn;
}

LogResult MenuServices::write_log(SessionState&, std::string_view) { return LogResult::kWritten; }

void MenuServices::show_user_status(SessionState&) { show_not_available(); }

void MenuServices::run_dos_command(SessionState&, std::string_view) { show_not_available(); }

// True makes open_menus keep the saved item words and so reopen the earlier path; false would set
// each level's word to 0.
bool MenuServices::select_database(SessionState&, std::string_view) { return true; }

void MenuServices::choose_database(SessionState&, bool) { show_not_available(); }

// True here would make run_menus drop each key in network mode and rebuild the path instead of
// handling it.
bool MenuServices::check_lock(SessionState&) { return false; }

void MenuServices::lock_database(SessionState&) { show_not_available(); }

void MenuServices::unlock_database(SessionState&) { show_not_available(); }

void MenuServices::reset_controls(SessionState&) { show_not_available(); }

bool MenuServices::needs_database(SessionState&) { return true; }

void MenuServices::show_help(SessionState&, std::string_view topic) { screen::show_help(topic); }

}  // namespace core
