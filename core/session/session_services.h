// The menu services of a running session: the logon and the logon log, the user status list,
// database selection, locking and the control reset, each the real function of this program.
// DOS commands are not part of this version and keep the default body ("not available"); help
// keeps its default, the HELP.SYS page.
#pragma once

#include <functional>

#include "core/menus/menu_services.h"

namespace core {

class MacroPlayer;

class SessionServices : public MenuServices {
 public:
  // player: whose macros a newly selected database replaces (may be null). end_program: ends the
  // program after a logon ran out of tries.
  SessionServices(MacroPlayer* player, std::function<void()> end_program)
      : player_(player), end_program_(std::move(end_program)) {}

  LogonResult log_on(SessionState& session) override;
  LogResult write_log(SessionState& session, std::string_view status) override;
  void show_user_status(SessionState& session) override;
  bool select_database(SessionState& session, std::string_view name) override;
  void choose_database(SessionState& session, bool by_list) override;
  bool check_lock(SessionState& session) override;
  void lock_database(SessionState& session) override;
  void unlock_database(SessionState& session) override;
  void reset_controls(SessionState& session) override;
  bool needs_database(SessionState& session) override;

 private:
  MacroPlayer* player_;
  std::function<void()> end_program_;
};

}  // namespace core
