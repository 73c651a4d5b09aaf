// The menu step of the main loop, behind one interface.
//
// The main loop calls run_menus for the selection code of each round; contactmgr hands it the
// stored menus (core/menus/menu_processor.h), tests hand it a double. The functions a code then
// names are not here: subsystems register them in a FunctionRegistry (function_registry.h).
#pragma once

#include "core/session/function_registry.h"
#include "core/session/session_state.h"

namespace core {

class SessionFunctions {
 public:
  virtual ~SessionFunctions() = default;

  // The menu processor: sets the selection code and the highlighted item number, keeps the menu
  // positions in the session. Answers 0 when the user ends the program, else 1.
  virtual int run_menus(SessionState& session, bool first_entry, int& highlighted_item) = 0;
};

}  // namespace core
