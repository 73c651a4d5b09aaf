// The functions of the main loop, registered by the subsystems that provide them.
//
// The main loop decides which function a selection code names and what happens around it (leaving
// for a companion program, the output loops, closing the files); it does not know who provides the
// function. Each subsystem registers its functions in a FunctionRegistry before the session runs, and
// the main loop asks the registry. A function nobody registered shows message kMsgNotAvailable and
// returns to the menu: the user always learns why nothing happened.
//
// What can be registered:
//  - a function for a selection code (print forms, the two code table groups, or any code the
//    dispatch table otherwise leaves to nothing); it gets the session, the code and the highlighted
//    item of the menu it was chosen from;
//  - the record screen of code 13, one for contact databases and one for company databases;
//  - a definition screen for each kind of output run (Definitions below);
//  - the task screen, one for contacts and one for companies.
// A later registration for the same slot replaces the earlier one.
//
// A subsystem registers itself through a plain function that contactmgr's main calls, never
// through a static initialiser (a static library's object that nothing else references is dropped
// by the linker, and its registration with it):
//
//   // records/record_functions.h
//   namespace records { void register_functions(core::FunctionRegistry& registry); }
//
//   // records/record_functions.cpp
//   void records::register_functions(core::FunctionRegistry& registry) {
//     registry.add_record_screen(core::Database::kContacts,
//                                [](const core::FunctionCall& call) { run_contact_screen(call.session); });
//   }
//
//   // programs/contactmgr/functions.cpp, in register_functions:
//   records::register_functions(registry);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "core/session/selection_codes.h"
#include "core/session/session_state.h"

namespace core {

// The message a function that is not available shows.
inline constexpr int kMsgNotAvailable = 930;

// Shows kMsgNotAvailable in a message box and waits for a key.
void show_not_available();

// The definition screens of the output runs.
enum class Definitions { kReports, kLetters, kExports, kImports, kCompanyReports, kCompanyExports, kCompanyImports };
inline constexpr int kDefinitionKinds = 7;

// The kind of the current database, for the functions that have one variant of each.
enum class Database { kContacts, kCompanies };

// What a function registered for a selection code is called with.
struct FunctionCall {
  SessionState& session;
  int code;              // the selection code mod kResumeBase
  int highlighted_item;  // the highlighted item of the menu level the function was chosen in
};

using SessionFunction = std::function<void(const FunctionCall&)>;
// Answers false when the user left without asking for output.
using DefinitionScreen = std::function<bool(SessionState&, Definitions)>;
// Answers true when the user started a task, whose name is then the pending request.
using TaskScreen = std::function<bool(SessionState&)>;

class FunctionRegistry {
 public:
  void add_function(int code, SessionFunction function);
  void add_record_screen(Database database, SessionFunction screen);
  void add_definition_screen(Definitions definitions, DefinitionScreen screen);
  void add_task_screen(Database database, TaskScreen screen);

  bool has_function(int code) const { return functions_.count(code) != 0; }

  // Each runs what is registered; with nothing registered it shows kMsgNotAvailable, and the
  // screens answer false.
  void run_function(const FunctionCall& call) const;
  void run_record_screen(const FunctionCall& call, Database database) const;
  bool run_definition_screen(SessionState& session, Definitions definitions) const;
  bool run_task_screen(SessionState& session, Database database) const;

 private:
  std::map<int, SessionFunction> functions_;
  std::array<SessionFunction, 2> record_screens_;
  std::array<DefinitionScreen, kDefinitionKinds> definition_screens_;
  std::array<TaskScreen, 2> task_screens_;
};

}  // namespace core
