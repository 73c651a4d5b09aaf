// One call of the menu processor: open, read keys, end the call (see menu_processor.h).
#include "core/menus/menu_processor.h"

#include <algorithm>

#include "core/menus/menu_frames.h"
#include "core/menus/menu_state.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"

namespace core {
namespace {

// Closes the files and the boxes and hands the path back. The boxes are not restored: the
// function's header (or the end of the program) wipes what they cover anyway.
int end_call(MenuState& m, MenuOutcome outcome, int& highlighted_item) {
  SessionState& s = m.session;
  close_menu_files(m);
  highlighted_item = m.level().open() ? m.level().highlighted : 0;
  for (int i = 0; i < kMenuLevels; ++i) set_menu_item(s, static_cast<std::size_t>(i), m.levels[static_cast<std::size_t>(i)].item_word);
  for (int i = kMenuLevels - 1; i >= 1; --i) {
    MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
    level.region = screen::SavedRegion();
    level.record.clear();
  }
  if (outcome == MenuOutcome::kEnd) s.selection_code = kEndSelection;
  if (s.selection_code != kEndSelection) draw_function_header(s, m.chosen_text);
  if (screen::ui().cells != nullptr) screen::ui().cells->set_cursor_visible(true);
  return outcome == MenuOutcome::kEnd ? 0 : 1;
}

}  // namespace

int run_menus(SessionState& s, MenuServices& services, bool first_entry, int& highlighted_item) {
  screen::Context& ui = screen::ui();
  ui.cells->set_cursor_visible(false);
  screen::show_clock();

  MenuState m(s, services);
  for (int i = 0; i < kMenuLevels; ++i)
    m.levels[static_cast<std::size_t>(i)].item_word = static_cast<std::int16_t>(menu_item(s, static_cast<std::size_t>(i)));
  MenuOutcome outcome = open_menus(m, first_entry);
  // Opening wiped row 2, and the clock writes itself only when its text changes.
  screen::show_clock();
  if (outcome == MenuOutcome::kStay && network_mode(s)) {
    if (first_entry) {
      if (log_entry(m, "Logon")) screen::message_box(kMsgAlreadyLoggedOn);
    } else {
      log_entry(m, "Menu Processor");
    }
  }
  while (outcome == MenuOutcome::kStay) {
    const terminal::Key key = screen::wait_key(kBarRow, kBarColumn);
    if (network_mode(s) && services.check_lock(s)) {
      // Thrown out of the database: the key is dropped, and the check has written the header of
      // no database over the bar. The code-table menus belonged to that database, so the path is
      // built again, through the access checks, as after a database choice.
      draw_title_line(s);
      rebuild_path(m);
      continue;
    }
    outcome = handle_key(m, key);
  }
  return end_call(m, outcome, highlighted_item);
}

}  // namespace core
