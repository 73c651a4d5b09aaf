// Start-up of contactmgr (see startup.h).
#include "core/session/startup.h"

#include <algorithm>

#include "core/macros/keyboard_macros.h"
#include "store/record_file.h"

namespace core {

bool start_session(std::string_view handoff_name, SessionState& s, HandoffFile& file, MacroPlayer& player,
                   StartedSession& started) {
  if (store::init_file_table() != 0) return false;
  if (read_session(handoff_name, s, file) != kHandoffOk) return false;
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
