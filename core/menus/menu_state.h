// The state of one call of the menu processor, and the steps its files share.
//
// A call opens MENU.SYS, HELP.SYS and VOLUME.SYS, rebuilds the menu path from the item words of
// the menu position block, runs the keys until a function is chosen, and closes everything again:
// nothing but the item words survives between calls. Level 0 is the menu bar on row 2; levels 1 to
// 3 are pull-down boxes, each drawn over a saved region of the screen.
//
// Design notes (the invariants every step keeps):
//  1. Levels 0 to `current` are open and nothing deeper is: an open level has its record buffer,
//     a closed one has none, no name and item word -1. Closing a level restores its region first,
//     deepest level first, so the screen under the boxes comes back in the order it was covered.
//  2. An open level's item count is item_count() of its record, so it never reaches past the
//     record or the buffer; every item is read through menu_item(), which answers nothing outside
//     it. A menu with no items is open but has nothing to choose.
//  3. The highlight of an open level lies in 0 to count - 1 (0 for an empty menu), and the first
//     item shown in a box lies in 0 to highlight, with the highlight inside the lines shown: moving
//     it always goes through move_highlight, which clamps and scrolls.
//  4. A box shows at most kBoxLines items and never runs past kLastItemRow, so the shadow and the
//     frame stay above the line on row 21 and the message rows.
//  5. The item word of a level is the item whose sub-menu is open below it, or the item last chosen
//     at that level; it is what goes back into the menu position block.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/session/selection_codes.h"
#include "core/menus/menu_record.h"
#include "core/menus/menu_services.h"
#include "core/session/session_state.h"
#include "platform/terminal/keys.h"
#include "screen/output/regions.h"

namespace core {

inline constexpr int kMenuLevels = 4;
inline constexpr int kBarRow = 2;
inline constexpr int kBarColumn = 2;
inline constexpr int kBoxLines = 16;
inline constexpr int kBoxWidth = 30;
inline constexpr int kLastItemRow = 19;
inline constexpr int kRightmostBoxColumn = 46;

// Messages of the menus.
inline constexpr int kMsgMenuPassword = 8;
inline constexpr int kMsgMissingMenu = 25;
inline constexpr int kMsgNoProgram = 29;
inline constexpr int kMsgAlreadyLoggedOn = 31;
inline constexpr int kMsgAlreadyLoggedOnAgain = 32;
inline constexpr int kMsgDatabaseLocked = 348;

inline constexpr std::int16_t kEndSelection = selection::kEnd;
inline constexpr std::int16_t kProgramSelection = selection::kProgramItem;

struct MenuLevel {
  std::int16_t item_word = -1;
  int column = 0;
  int row = 0;
  int first_shown = 0;
  int highlighted = 0;
  int count = 0;
  screen::SavedRegion region;
  std::string name;
  std::vector<std::uint8_t> record;

  bool open() const { return !record.empty(); }
  bytes::ConstBytes item(int index) const { return menu_item(record, index); }
};

struct MenuState {
  MenuState(SessionState& s, MenuServices& m) : session(s), services(m) {}

  SessionState& session;
  MenuServices& services;
  std::array<MenuLevel, kMenuLevels> levels;
  int current = 0;
  int menu_file = 0;
  int help_file = 0;
  int volume_file = 0;
  // Whether this call opened the file (and so closes it).
  bool menu_file_ours = false;
  bool help_file_ours = false;
  bool volume_file_ours = false;
  std::string chosen_text;  // the item whose function the call returns, for its header

  MenuLevel& level() { return levels[static_cast<std::size_t>(current)]; }
};

// What a key or a choice leaves the processor to do.
enum class MenuOutcome {
  kStay,    // go on reading keys
  kReturn,  // return the selection code to the main loop: result 1
  kEnd,     // the user ends the program (or the logon failed): code 999, result 0
};

// Loading (menu_loading.cpp).
// Opens the three files and the menu path; answers kEnd when the first logon failed.
MenuOutcome open_menus(MenuState& m, bool first_entry);
// Loads the menu called name into level i; false when it is missing or refused.
bool load_menu(MenuState& m, int i, std::string_view name, bool fresh);
// Rebuilds levels 0 up from the item words (they are not negative when this starts).
void open_menu_path(MenuState& m);
void close_level(MenuState& m, int i);
void close_levels_from(MenuState& m, int i);
// The access check of a menu or an item: its level and its password, which is asked for when it
// is not the session's.
bool access_allowed(MenuState& m, std::string_view password, std::int16_t level_needed);
void close_menu_files(MenuState& m);

namespace detail {
// Makes the next count menu buffers fail as if memory were short (tests of the message it gets).
void fail_next_menu_buffers(int count);
}  // namespace detail

// Drawing (menu_drawing.cpp).
void draw_level(MenuState& m, int i);
void draw_item(MenuState& m, int i, int item, bool highlighted);
void move_highlight(MenuState& m, int to);
// How many lines a box shows.
int box_lines(const MenuLevel& level);
std::uint8_t reverse_attribute();

// Keys and choices (menu_keys.cpp).
MenuOutcome handle_key(MenuState& m, terminal::Key key);
MenuOutcome choose_item(MenuState& m);
// The path closed and opened again through the access checks of a fresh call, from the item
// words of the open levels (the current one at its highlight): after the user or the database
// changed, or something drew over the menus.
void rebuild_path(MenuState& m);

// The item's fields.
std::string item_text(bytes::ConstBytes item);
std::string item_action(bytes::ConstBytes item);

// Network-mode log entry; answers whether "Logon" found the user logged on elsewhere.
bool log_entry(MenuState& m, std::string_view status);

}  // namespace core
