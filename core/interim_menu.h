// The menu step until the stored menus are installed: a selection code typed by number.
//
// The main loop asks its menu step for a selection code. Until the menu processor with MENU.SYS
// menus is part of the installation, this step shows message 931 on a cleared screen and takes a
// code of up to two digits, ended by Enter; Esc ends the session. Code 24 (a program item) needs a
// program chosen from a menu, so it is refused here. Everything else goes to the dispatch table,
// whose functions that are not built say so themselves.
#pragma once

#include "core/session_functions.h"

namespace core {

inline constexpr int kMsgInterimMenu = 931;

class InterimMenu : public SessionFunctions {
 public:
  int run_menus(SessionState& session, bool first_entry, int& highlighted_item) override;
};

}  // namespace core
