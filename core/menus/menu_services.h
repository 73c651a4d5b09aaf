// What the menu processor asks of the logon, the logon log, DOS commands, database selection and
// help, behind one narrow interface.
//
// The menus start these functions but do not own them: the logon and the logon log, the user
// status list, DOS commands, choosing and selecting a database, locking, unlocking and resetting a
// database's controls, the "needs a database" check of an item, and the help pages. The program
// hands run_menus an object that reaches them; tests hand it a double that records the calls.
//
// The default bodies are for an installation that does not have a function yet, except help,
// whose default shows the HELP.SYS page. What the user asks for by a key or an item (logon, user
// status, a DOS command, a database choice, lock, unlock, reset) shows message kMsgNotAvailable in
// a message box, so the user always learns why nothing happened. What the menus do on their own at every call goes on quietly as if the
// function had nothing to do: nothing is logged, a named database keeps the settings the session
// already has, an item that needs a database is allowed, and no database counts as locked.
#pragma once

#include <string_view>

#include "core/session/session_state.h"

namespace core {

// What log_on answers.
enum class LogonResult {
  kLoggedOn,  // also when the installation does not use users
  kFailed,    // no buffer for the user records: the menus end the program
};

// What write_log answers for "Logon".
enum class LogResult {
  kWritten,
  kAlreadyLoggedOn,  // the user's last entry is not "Logoff": logged on elsewhere
};

class MenuServices {
 public:
  virtual ~MenuServices() = default;

  // The logon of a fresh start and of F3. Running out of tries ends the program inside.
  virtual LogonResult log_on(SessionState& session);
  // One entry of the logon log (network mode): "Logon", "Logoff", "Menu Processor" or an item's
  // text.
  virtual LogResult write_log(SessionState& session, std::string_view status);
  virtual void show_user_status(SessionState& session);

  // A DOS command; an empty command asks the user for one.
  virtual void run_dos_command(SessionState& session, std::string_view command);

  // Loads the settings of the named database. False when it is not a database of the
  // installation: the session then has none and the menus go back to the bar.
  virtual bool select_database(SessionState& session, std::string_view name);
  // F7 and code 2 (by_list), Alt-F7 (by name).
  virtual void choose_database(SessionState& session, bool by_list);
  // Network mode, after every key: true when the current database has been locked by a
  // supervisor and the session has been thrown back to no database.
  virtual bool check_lock(SessionState& session);
  virtual void lock_database(SessionState& session);
  virtual void unlock_database(SessionState& session);
  virtual void reset_controls(SessionState& session);
  // An item flagged as needing a database: false refuses it (the check has said why).
  virtual bool needs_database(SessionState& session);

  // The help page of a topic ("MN-064", "FK-003").
  virtual void show_help(SessionState& session, std::string_view topic);
};

}  // namespace core
