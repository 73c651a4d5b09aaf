// The functions the main loop dispatches to, behind one interface.
//
// The main loop only decides which function a selection code names and what happens around it
// (leaving for a companion program, the output loops, closing the files). The functions themselves
// live in the subsystems: the menu processor, the record screens, the code tables, print forms, the
// definition screens of the output runs and the task screens. contactmgr hands the main loop one
// object that reaches them all; tests hand it doubles.
//
// A function that this installation does not have yet says so with a numbered message and returns
// to the menu (the default bodies below): the user always learns why nothing happened.
#pragma once

#include <cstdint>

#include "core/session/session_state.h"

namespace core {

// The message a function that is not available shows.
inline constexpr int kMsgNotAvailable = 930;

// The definition screens of the output runs.
enum class Definitions { kReports, kLetters, kExports, kImports, kCompanyReports, kCompanyExports, kCompanyImports };

// Shows kMsgNotAvailable in a message box and waits for a key.
void show_not_available();

class SessionFunctions {
 public:
  virtual ~SessionFunctions() = default;

  // The menu processor: sets the selection code and the highlighted item number, keeps the menu
  // positions in the session. Answers 0 when the user ends the program, else 1.
  virtual int run_menus(SessionState& session, bool first_entry, int& highlighted_item) = 0;

  // A definition screen: answers false when the user left without asking for output.
  virtual bool definition_screen(SessionState&, Definitions) {
    show_not_available();
    return false;
  }
  // A task screen: answers true when the user started a task, whose name is then the pending
  // request.
  virtual bool task_screen(SessionState&, bool /*company*/) {
    show_not_available();
    return false;
  }
  virtual void print_forms(SessionState&) { show_not_available(); }
  virtual void code_tables(SessionState&, int /*group*/, int /*highlighted_item*/) { show_not_available(); }
  // The contact screen, or the company screen of a company database.
  virtual void record_screen(SessionState&, bool /*company*/) { show_not_available(); }
};

}  // namespace core
