// Start-up of contactmgr (see startup.h).
#include "core/session/startup.h"

#include <algorithm>

#include "core/macros/keyboard_macros.h"
#include "core/session/handoff_check.h"
#include "store/record_file.h"

namespace core {
namespace {

// The name the file was opened by, without its directory.
std::string file_name_of(const HandoffFile& file) {
  const std::string& path = file.path();
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

bool start_session(std::string_view handoff_name, SessionState& s, HandoffFile& file, MacroPlayer& player,
                   StartedSession& started) {
  if (store::init_file_table() != 0) return false;
  if (read_session(handoff_name, s, file) != kHandoffOk) return false;
  if (!failing_handoff_claim(s.image, s).empty()) {
    // Started afresh, and the file says so from now on: nothing of the old image is kept.
    const HandoffImage fresh = fresh_session_image(file_name_of(file));
    (void)file.write_image(fresh);
    s = SessionState{};
    parse_session(fresh, s);
  }
  store::set_user_count(s.number_of_users);
  read_system_settings(s, started.settings);
  s.company_control_record = started.settings.company_control_record;
  started.printer_table = load_printer_table();
  if (main_request(s) && s.selection_code == 0) read_configuration(s);
  s.colours.fill = static_cast<std::uint16_t>(s.colours.background * 16);
  player.set_macros(load_macros("KW3.MAC", s.database_directory));
  player.start_queue(s.keystroke_queue);
  s.keystroke_queue.fill(0);
  s.printer_state.fill(0);
  s.printer_state[0] = '1';
  return true;
}

}  // namespace core
