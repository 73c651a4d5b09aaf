// The registry of the main loop's functions (see function_registry.h).
#include "core/session/function_registry.h"

#include <cstddef>
#include <utility>

#include "screen/output/messages.h"

namespace core {
namespace {

std::size_t slot(Database database) { return database == Database::kCompanies ? 1 : 0; }
// The enumerator's value is the index, so kDefinitionKinds must grow with Definitions:
// kCompanyImports is 6, the last of seven slots.
std::size_t slot(Definitions definitions) { return static_cast<std::size_t>(definitions); }

}  // namespace

void show_not_available() { screen::message_box(kMsgNotAvailable); }

// Assigning through the index replaces an earlier function for the code, where insert would keep
// the old one.
void FunctionRegistry::add_function(int code, SessionFunction function) { functions_[code] = std::move(function); }

void FunctionRegistry::add_record_screen(Database database, SessionFunction screen) {
  record_screens_[slot(database)] = std::move(screen);
}

void FunctionRegistry::add_definition_screen(Definitions definitions, DefinitionScreen screen) {
  definition_screens_[slot(definitions)] = std::move(screen);
}

void FunctionRegistry::add_task_screen(Database database, TaskScreen screen) {
  task_screens_[slot(database)] = std::move(screen);
}

void FunctionRegistry::run_function(const FunctionCall& call) const {
  const auto found = functions_.find(call.code);
  // The entry may be absent or hold an empty function; calling an empty std::function throws, so
  // both cases end in the message.
  if (found == functions_.end() || !found->second) {
    show_not_available();
    return;
  }
  found->second(call);
}

void FunctionRegistry::run_record_screen(const FunctionCall& call, Database database) const {
  const SessionFunction& screen = record_screens_[slot(database)];
  // The slots start as empty functions, so this test tells whether a screen was registered.
  if (!screen) {
    show_not_available();
    return;
  }
  screen(call);
}

bool FunctionRegistry::run_definition_screen(SessionState& session, Definitions definitions) const {
  const DefinitionScreen& screen = definition_screens_[slot(definitions)];
  if (!screen) {
    show_not_available();
    // To the caller this looks the same as a user who left without asking for output, so no run
    // follows from it.
    return false;
  }
  return screen(session, definitions);
}

bool FunctionRegistry::run_task_screen(SessionState& session, Database database) const {
  const TaskScreen& screen = task_screens_[slot(database)];
  if (!screen) {
    show_not_available();
    // False means no task was started, so the caller must not take the pending request for a task
    // name.
    return false;
  }
  return screen(session);
}

}  // namespace core
