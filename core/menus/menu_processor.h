// The menu processor: the stored menus of MENU.SYS, from the bar to the function the user chooses.
//
// run_menus is one call of the processor. It opens MENU.SYS, HELP.SYS and VOLUME.SYS, runs the
// logon on the first call of a fresh start, rebuilds the menu path from the item words of the
// session's menu position block, and reads keys until the user chooses a function. The chosen
// function's selection code goes into the session (999 when the user ends the program), the item
// words of the path go back into the menu position block, and the header the function starts under
// is drawn. It answers 0 when the program is to end, else 1. highlighted_item is the highlighted item
// of the level the function was chosen in (the code tables start there).
//
// The logon, the logon log, DOS commands, database selection and help are reached through the
// MenuServices the caller gives (menu_services.h).
#pragma once

#include "core/menus/menu_services.h"
#include "core/session/session_functions.h"
#include "core/session/session_state.h"

namespace core {

int run_menus(SessionState& session, MenuServices& services, bool first_entry, int& highlighted_item);

// The main loop's menu step with the stored menus; the other functions keep their defaults.
class MenuFunctions : public SessionFunctions {
 public:
  explicit MenuFunctions(MenuServices& services) : services_(services) {}
  int run_menus(SessionState& session, bool first_entry, int& highlighted_item) override {
    return core::run_menus(session, services_, first_entry, highlighted_item);
  }

 private:
  MenuServices& services_;
};

}  // namespace core
