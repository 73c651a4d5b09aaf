// The keys of the menus and what choosing an item does.
//
// Every key works on the current level: the bar when no box is open, else the deepest box. Keys
// that change the user or the database (F3, F7, Alt-F7 and their menu codes) may change which
// menus the user may open and what the code-table menus hold, so afterwards the path is built
// again from the item words, through the same access checks as at the start of a call.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/menus/menu_frames.h"
#include "core/menus/menu_state.h"
#include "core/session/decimal_text.h"
#include "core/session/selection_codes.h"
#include "platform/bytes/text.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using terminal::Key;

// The built-in functions that the menus carry out themselves (some in network mode only).
using selection::kDatabaseList;
using selection::kDosCommand;
using selection::kEndProgram;
using selection::kLockDatabase;
using selection::kLogOffAndOn;
using selection::kResetControls;
using selection::kUnlockDatabase;
using selection::kUserStatus;

bool users_in_use(const SessionState& s) { return std::string_view(s.rep_code).substr(0, 3) != kNoUsers; }

// A companion program is a plain file name: "<name>.EXE" in the current directory, its case
// ignored as DOS ignores it. A name that reaches into another directory is no program of a menu.
bool program_installed(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.find_first_of("/\\:") != std::string_view::npos) return false;
  const std::string wanted = bytes::upper(name) + ".EXE";
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    if (bytes::equal_folded(it->path().filename().string(), wanted) && it->is_regular_file(ec)) return true;
  }
  return false;
}

// After the user or the database may have changed: the path again when either did. Otherwise
// only the bar: the title line is drawn again after every choice, and its clearing of rows 1 and
// 2 between columns 18 and 62 takes the middle of the bar with it.
void rebuild_if_changed(MenuState& m, const std::string& database, const std::string& rep_code, std::int16_t level) {
  const SessionState& s = m.session;
  if (s.database_name != database || s.rep_code != rep_code || s.access_level != level) {
    rebuild_path(m);
  } else if (m.levels[0].open()) {
    draw_level(m, 0);
  }
}

MenuOutcome log_off_and_on(MenuState& m) {
  SessionState& s = m.session;
  if (!users_in_use(s)) return MenuOutcome::kStay;
  log_entry(m, "Logoff");
  for (;;) {
    if (m.services.log_on(s) == LogonResult::kFailed) {
      s.selection_code = kEndSelection;
      return MenuOutcome::kEnd;
    }
    if (!log_entry(m, "Logon")) break;
    screen::message_box(kMsgAlreadyLoggedOnAgain);
  }
  log_entry(m, "Menu Processor");
  // The logon drew over the boxes: put everything back, with the user now logged on.
  draw_title_line(s);
  draw_user_line(s);
  rebuild_path(m);
  return MenuOutcome::kStay;
}

void choose_database(MenuState& m, bool by_list) {
  SessionState& s = m.session;
  const std::string database = s.database_name;
  const std::string rep_code = s.rep_code;
  const std::int16_t level = s.access_level;
  m.services.choose_database(s, by_list);
  log_entry(m, "Menu Processor");
  rebuild_if_changed(m, database, rep_code, level);
}

void dos_command(MenuState& m) {
  if (m.session.dos_commands_allowed != 0) m.services.run_dos_command(m.session, "");
}

// Back to the bar, the bar highlight one item on, and its sub-menu opened when it has one.
void across_bar(MenuState& m, int step) {
  close_levels_from(m, 1);
  MenuLevel& bar = m.levels[0];
  if (!bar.open()) return;
  move_highlight(m, bar.highlighted + step);
  const std::string action = item_action(bar.item(bar.highlighted));
  if (!action.empty() && action[0] == '^') {
    bar.item_word = static_cast<std::int16_t>(bar.highlighted);
    load_menu(m, 1, std::string_view(action).substr(1), true);
  }
}

// The item on the last line a box shows when the items run on below it, else the last item.
int end_item(const MenuState& m, const MenuLevel& level) {
  if (m.current == 0) return level.count - 1;
  const int lines = box_lines(level);
  return level.count - level.first_shown > lines ? level.first_shown + lines - 1 : level.count - 1;
}

MenuOutcome hot_key(MenuState& m, char letter) {
  MenuLevel& level = m.level();
  if (!level.open() || level.count == 0) return MenuOutcome::kStay;
  const auto starts = [&](int k) {
    const bytes::ConstBytes item = level.item(k);
    return !item.empty() && bytes::upper(item[0]) == letter;
  };
  int matches = 0;
  for (int k = 0; k < level.count; ++k) matches += starts(k) ? 1 : 0;
  if (matches == 0) return MenuOutcome::kStay;
  for (int step = 1; step <= level.count; ++step) {
    const int k = (level.highlighted + step) % level.count;
    if (starts(k)) {
      move_highlight(m, k);
      break;
    }
  }
  return matches == 1 ? choose_item(m) : MenuOutcome::kStay;
}

// Shift-F1 to Shift-F10: the key's number from 0.
int shifted_key_number(Key key) { return (key - terminal::kShiftF1) >> 8; }

void function_key_help(MenuState& m, Key key) {
  char topic[16];
  std::snprintf(topic, sizeof topic, "FK-%03d", shifted_key_number(key));
  m.services.show_help(m.session, topic);
}

MenuOutcome run_built_in(MenuState& m, int code) {
  SessionState& s = m.session;
  if (network_mode(s)) {
    switch (code) {
      case kLockDatabase: m.services.lock_database(s); return MenuOutcome::kStay;
      case kUnlockDatabase: m.services.unlock_database(s); return MenuOutcome::kStay;
      case kResetControls: m.services.reset_controls(s); return MenuOutcome::kStay;
      case kLogOffAndOn: return log_off_and_on(m);
      case kUserStatus: m.services.show_user_status(s); return MenuOutcome::kStay;
      default: break;
    }
  }
  switch (code) {
    case kEndProgram:
      log_entry(m, "Logoff");
      s.selection_code = kEndSelection;
      return MenuOutcome::kEnd;
    case kDatabaseList: choose_database(m, true); return MenuOutcome::kStay;
    case kDosCommand: dos_command(m); return MenuOutcome::kStay;
    default: return MenuOutcome::kReturn;
  }
}

}  // namespace

// The path as it stands (item words of the open levels, the current one at its highlight), closed
// and opened again.
void rebuild_path(MenuState& m) {
  std::array<std::int16_t, kMenuLevels> words{};
  for (int i = 0; i < kMenuLevels; ++i) {
    const MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
    words[static_cast<std::size_t>(i)] =
        !level.open() ? -1 : static_cast<std::int16_t>(i == m.current ? level.highlighted : level.item_word);
  }
  close_levels_from(m, 0);
  for (int i = 0; i < kMenuLevels; ++i) m.levels[static_cast<std::size_t>(i)].item_word = words[static_cast<std::size_t>(i)];
  if (m.levels[0].item_word < 0) m.levels[0].item_word = 0;
  open_menu_path(m);
  screen::show_clock();
}

bool log_entry(MenuState& m, std::string_view status) {
  if (!network_mode(m.session)) return false;
  return m.services.write_log(m.session, status) == LogResult::kAlreadyLoggedOn;
}

MenuOutcome choose_item(MenuState& m) {
  SessionState& s = m.session;
  MenuLevel& level = m.level();
  const bytes::ConstBytes item = level.item(level.highlighted);
  if (item.empty()) return MenuOutcome::kStay;
  const std::string action = item_action(item);
  level.item_word = static_cast<std::int16_t>(level.highlighted);

  if (!action.empty() && action[0] == '^') {
    if (m.current + 1 < kMenuLevels) load_menu(m, m.current + 1, std::string_view(action).substr(1), true);
    return MenuOutcome::kStay;
  }
  if (bytes::raw_text(item, menu_item_rec::needs_database) == "Y" && !m.services.needs_database(s))
    return MenuOutcome::kStay;
  if (action.empty()) return MenuOutcome::kStay;
  if (!access_allowed(m, bytes::raw_text(item, menu_item_rec::password), bytes::get_i16(item, menu_item_rec::kAccessLevel)))
    return MenuOutcome::kStay;

  m.chosen_text = item_text(item);
  if (action[0] == '+') {
    m.services.run_dos_command(s, std::string_view(action).substr(1));
    return MenuOutcome::kStay;
  }
  if (action[0] != '*') {
    if (!program_installed(action)) {
      screen::message_box(kMsgNoProgram);
      return MenuOutcome::kStay;
    }
    // The action as stored (11 characters), then the item number.
    std::string request(bytes::raw_text(item, menu_item_rec::action));
    std::replace(request.begin(), request.end(), '\0', ' ');
    char number[8];
    std::snprintf(number, sizeof number, "%3d", level.highlighted);
    s.pending_request = request + number;
    log_entry(m, m.chosen_text);
    s.selection_code = kProgramSelection;
    return MenuOutcome::kReturn;
  }
  const long code = std::clamp(decimal_value(std::string_view(action).substr(1)), -32768L, 32767L);
  s.selection_code = static_cast<std::int16_t>(code);
  log_entry(m, m.chosen_text);
  return run_built_in(m, static_cast<int>(code));
}

MenuOutcome handle_key(MenuState& m, Key key) {
  SessionState& s = m.session;
  MenuLevel& level = m.level();
  if (level.open() && level.item_word < 0) level.item_word = 0;

  if (key < 0x100 && std::isalpha(static_cast<unsigned char>(key)))
    return hot_key(m, bytes::upper(static_cast<char>(key)));

  switch (key) {
    case terminal::kEnter: return choose_item(m);
    case terminal::kTab:
    case terminal::kRight: across_bar(m, 1); break;
    case terminal::kShiftTab:
    case terminal::kLeft: across_bar(m, -1); break;
    case terminal::kEsc:
    case terminal::kF10:
      if (m.current > 0) close_level(m, m.current);
      break;
    case terminal::kHome: move_highlight(m, 0); break;
    case terminal::kUp: move_highlight(m, level.highlighted - 1); break;
    case terminal::kDown: move_highlight(m, level.highlighted + 1); break;
    case terminal::kEnd:
      if (level.open()) move_highlight(m, end_item(m, level));
      break;
    case terminal::kPgUp:
      if (m.current > 0) move_highlight(m, level.first_shown - kBoxLines);
      break;
    case terminal::kPgDn:
      if (m.current > 0)
        move_highlight(m, level.first_shown + kBoxLines > level.count ? level.count - 1 : level.highlighted + kBoxLines);
      break;
    case terminal::kF1:
      if (const bytes::ConstBytes item = level.item(level.highlighted); !item.empty())
        m.services.show_help(s, bytes::text(item, menu_item_rec::help_key));
      break;
    case terminal::kF3: return log_off_and_on(m);
    case terminal::kF4: dos_command(m); break;
    case terminal::kF7: choose_database(m, true); break;
    case terminal::function_key(7, terminal::Shift::kAlt): choose_database(m, false); break;
    case terminal::kF8:
      if (network_mode(s)) m.services.show_user_status(s);
      break;
    case terminal::kShiftF1:
    case terminal::function_key(4, terminal::Shift::kShift):
    case terminal::function_key(7, terminal::Shift::kShift):
    case terminal::function_key(8, terminal::Shift::kShift):
    case terminal::kShiftF10: function_key_help(m, key); break;
    case terminal::function_key(3, terminal::Shift::kShift):
      if (network_mode(s)) function_key_help(m, key);
      break;
    default: break;
  }
  return MenuOutcome::kStay;
}

}  // namespace core
