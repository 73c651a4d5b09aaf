// The main loop, its dispatch table and the output loops (see main_loop.h).
//
// Codes not named in selection_codes.h make program requests: the table says which.
#include "core/session/main_loop.h"

#include <cstdio>
#include <optional>
#include <string>

#include "core/session/configuration.h"
#include "core/session/exit_status.h"
#include "core/session/work_area.h"
#include "layouts/menu_layout.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/record_file.h"

namespace core {
namespace {

namespace h = handoff_rec;
using namespace selection;

constexpr std::string_view kOutputMenu = kOutputMenuName;

// An exit status to leave with, or nothing to go on with the loop.
using Outcome = std::optional<int>;

// A session without a registry has none of the functions: each says it is not available.
const FunctionRegistry& registry_of(const Session& s) {
  static const FunctionRegistry kNothingRegistered;
  return s.registry != nullptr ? *s.registry : kNothingRegistered;
}

void clear_work_area() {
  screen::Context& ui = screen::ui();
  if (ui.cells == nullptr) return;
  const std::uint8_t fill = ui.colours.fill();
  ui.cells->clear({4, 1, 17, 78}, fill);
  ui.cells->clear({22, 1, 2, 78}, fill);
}

// "SYSTEM     " followed by the number in the given printf width.
Outcome program_request(Session& s, int code, const char* format, int number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  s.state.pending_request = text;
  return leave_for_companion(s, code, false);
}

Outcome system_request(Session& s, int code, const char* number) {
  s.state.pending_request = std::string("SYSTEM     ") + number;
  return leave_for_companion(s, code, false);
}

// Definition screen, then task screen, until the user leaves the definitions or starts a task.
Outcome output_loop(Session& s, int code, Definitions definitions, Database database, std::int16_t code_after,
                    std::string_view menu_after) {
  SessionState& st = s.state;
  if (st.selection_code < kResumeBase) st.pending_request.clear();
  for (;;) {
    // A resume goes straight to the task screen, where the run was started.
    if (st.selection_code < kResumeBase && !registry_of(s).run_definition_screen(st, definitions)) break;
    if (registry_of(s).run_task_screen(st, database)) return leave_for_companion(s, code, true);
    st.selection_code = code_after;
  }
  st.pending_request = menu_after;
  st.selection_code = code_after;
  return std::nullopt;
}

Outcome task_screen_once(Session& s, int code, Database database, std::string_view menu_after) {
  SessionState& st = s.state;
  if (st.selection_code < kResumeBase) st.pending_request.clear();
  st.selection_code = 0;
  if (registry_of(s).run_task_screen(st, database)) return leave_for_companion(s, code, true);
  st.pending_request = menu_after;
  return std::nullopt;
}

Outcome dispatch(Session& s, int code, int highlighted_item) {
  SessionState& st = s.state;
  const FunctionRegistry& f = registry_of(s);
  const FunctionCall call{st, code, highlighted_item};
  switch (code) {
    case 3: return system_request(s, code, "00");
    case 4: return system_request(s, code, "01");
    case 5: return system_request(s, code, "02");
    case 6: return system_request(s, code, "06");
    case 7: return system_request(s, code, "09");
    case 8: return system_request(s, code, "08");
    case kPrintForms: f.run_function(call); return std::nullopt;
    case 10: return system_request(s, code, "05");
    case kCodeTablesFirst:
    case kCodeTablesSecond: f.run_function(call); return std::nullopt;
    case kRecordScreen:
      clear_record_work_area();
      f.run_record_screen(call, company_database(st) ? Database::kCompanies : Database::kContacts);
      return std::nullopt;
    case kReports: return output_loop(s, code, Definitions::kReports, Database::kContacts, 1, kOutputMenu);
    case kLetters: return output_loop(s, code, Definitions::kLetters, Database::kContacts, 2, kOutputMenu);
    case 16: return system_request(s, code, "07");
    case 17: case 29: case 32:
    case 41: case 42: case 43: case 44: case 45: case 46: case 47:
      return program_request(s, code, "SYSTEM     %2d", code + kResumeBase);
    case kTasks: return task_screen_once(s, code, Database::kContacts, kOutputMenu);
    case 20: return system_request(s, code, "04");
    // The menu processor has already set the program request.
    case kProgramItem: return leave_for_companion(s, code, false);
    case kExports: return output_loop(s, code, Definitions::kExports, Database::kContacts, 4, kOutputMenu);
    case kImports: return output_loop(s, code, Definitions::kImports, Database::kContacts, 5, kOutputMenu);
    case 30: case 33: case 34: case 35:
      return program_request(s, code, "SYSTEM     %3d", code + 100);
    case kCompanyReports:
      return output_loop(s, code, Definitions::kCompanyReports, Database::kCompanies, 1, kCompanyTaskMenu);
    case kCompanyTasks: return task_screen_once(s, code, Database::kCompanies, kCompanyTaskMenu);
    case kCompanyExports:
      return output_loop(s, code, Definitions::kCompanyExports, Database::kCompanies, 2, kCompanyTaskMenu);
    // The company task menu is "COMPTASK" after every company run, imports included.
    case kCompanyImports:
      return output_loop(s, code, Definitions::kCompanyImports, Database::kCompanies, 3, kCompanyTaskMenu);
    // 0, 1, 2, 19, 31, 40, 48, 49; and 21, 22, 23, 25, 28, network functions that the menu
    // processor carries out itself. A subsystem may claim one of these codes by registering a
    // function for it; unclaimed, they do nothing.
    default:
      if (f.has_function(code)) f.run_function(call);
      return std::nullopt;
  }
}

}  // namespace

std::string exit_name(const SessionState& st, int selection_code, bool task_step) {
  if (task_step) {
    std::string name(bytes::c_text(st.image, h::resume_tag));
    // The company runs have an output program of their own: "KWOL" becomes "KWco".
    if (selection_code % kResumeBase >= kCompanyReports && selection_code % kResumeBase <= kCompanyImports) {
      if (name.size() < 4) name.resize(4, ' ');
      name[2] = 'c';
      name[3] = 'o';
    }
    return name;
  }
  std::string name = st.pending_request.substr(0, h::kRequestNameChars);
  if (name.size() < h::kRequestNameChars) name.insert(0, h::kRequestNameChars - name.size(), ' ');
  return name;
}

std::optional<int> leave_for_companion(Session& s, int selection_code, bool task_step) {
  SessionState& st = s.state;
  // The keystrokes still to play go on after the next start.
  st.keystroke_queue.fill(0);
  if (s.player != nullptr && s.player->playing()) s.player->save_queue(st.keystroke_queue);
  const std::string name = exit_name(st, selection_code, task_step);
  const int exit_status = exit_status_for(name);
  // A program that none of the exit statuses names is run by nobody: transfer ends the session on
  // status 0, so the session ends here, without leaving its file behind.
  if (exit_status == kExitNormal) {
    (void)delete_session_file(s.file, st);
    store::close_all_files().ignore();  // a failure is shown by close_all_files itself
    return exit_status;
  }
  if (const std::uint16_t status = write_session(s.file, st, Departure{task_step, selection_code % kResumeBase});
      status != kHandoffOk) {
    screen::message_box(kMsgHandoffNotWritten, {static_cast<int>(status)});
    return std::nullopt;
  }
  store::close_all_files().ignore();  // a failure is shown by close_all_files itself
  return exit_status;
}

void end_session(Session& s) {
  save_startup_record(s.state);
  // The session is over either way; a file that could not be deleted holds a finished session,
  // and the launcher makes every session a file of its own.
  static_cast<void>(delete_session_file(s.file, s.state));
  store::close_all_files().ignore();  // a failure is shown by close_all_files itself
  screen::Context& ui = screen::ui();
  if (ui.cells != nullptr) ui.cells->clear_all(0x07);
}

void end_after_break(Session& s) {
  store::close_all_files().ignore();  // a failure is shown by close_all_files itself
  free_record_work_area();
  static_cast<void>(delete_session_file(s.file, s.state));  // as at the normal end
}

int run_main_loop(Session& s) {
  SessionState& st = s.state;
  bool first_entry = main_request(st) && st.selection_code < kResumeBase;
  int highlighted_item = 0;
  int running = 1;
  while (running == 1) {
    if (st.selection_code < kResumeBase) {
      running = s.functions.run_menus(st, first_entry, highlighted_item);
    } else {
      st.output_access_level = st.access_level;
    }
    first_entry = false;
    st.selected_function_key = kNoFunctionKey;
    clear_work_area();
    // C's remainder: a negative code names nothing.
    if (const Outcome out = dispatch(s, st.selection_code % kResumeBase, highlighted_item)) return *out;
    if (st.selection_code >= kResumeBase) st.selection_code = 0;
    // Both show or hand on their own failures: close_all_files shows one, and a BTPARMS.SYS that
    // cannot be opened here is opened again, through check_io, by the next open of a data file.
    store::close_all_files().ignore();
    store::init_file_table().ignore();
  }
  end_session(s);
  return kExitNormal;
}

}  // namespace core
