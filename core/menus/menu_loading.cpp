// Opening the menus, loading a level, the built-in tailoring of two menus, and the access check.
//
// A level is loaded into a fresh buffer of menu_rec::kBufferSize bytes. A record longer than the
// buffer is taken as far as it fits (its items past the buffer are not items of the menu), since a
// site's over-long menu is no reason to end the program the way a damaged file is. Without memory
// for the buffer the level stays closed with message 30, like a missing menu.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/menus/menu_frames.h"
#include "core/menus/menu_state.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace core {
namespace {

constexpr int kPasswordRow = 22;
constexpr int kPasswordColumn = 22;
constexpr int kPasswordTries = 3;
constexpr std::size_t kPasswordWidth = 4;
constexpr std::string_view kCompanyTasksHelp = "MN-064";

// The 10-character form of a menu name.
std::string padded_name(std::string_view name) {
  return bytes::padded(name, menu_rec::kNameWidth);
}

// Room for one more item inside the buffer: the record's length word and count grow by one item.
// Answers the new item's index, or -1 when the menu is full.
int grow_by_one_item(std::vector<std::uint8_t>& record) {
  const int count = item_count(record);
  if (count >= menu_rec::kMaxItems) return -1;
  const std::size_t length = menu_rec::kFirstItem + static_cast<std::size_t>(count + 1) * menu_rec::kItemSize;
  bytes::set_record_length_word(record, static_cast<std::uint16_t>(length));
  bytes::put_i16(record, menu_rec::kItemCount, static_cast<std::int16_t>(count + 1));
  return count;
}

// Makes item `at` a blank slot (all zero) by moving it and the items after it down one place.
void open_slot(std::vector<std::uint8_t>& record, int at, int count) {
  std::uint8_t* base = record.data() + menu_rec::kFirstItem;
  const std::size_t size = menu_rec::kItemSize;
  std::memmove(base + (at + 1) * size, base + at * size, static_cast<std::size_t>(count - at) * size);
  std::memset(base + at * size, 0, size);
}

// "OUTPUT    " gives the output runs their access level, and a company database its company
// tasks; "MAIN      " offers the task scripts when the first option flag says so. A menu that is
// already full keeps its items as they are.
void tailor(MenuState& m, std::string_view name, std::vector<std::uint8_t>& record) {
  namespace it = menu_item_rec;
  const std::string key = padded_name(name);
  if (key == kOutputMenuName) {
    if (const bytes::ConstBytes first = menu_item(bytes::ConstBytes(record), 0); !first.empty())
      m.session.output_access_level = bytes::get_i16(first, it::kAccessLevel);
    if (company_database(m.session)) {
      const int at = grow_by_one_item(record);
      if (at < 0) return;
      bytes::Bytes item = menu_item(std::span<std::uint8_t>(record), at);
      std::fill(item.begin(), item.end(), 0);
      bytes::set_text(item, it::text, "Company Tasks");
      std::memcpy(item.data() + it::help_key.offset, kCompanyTasksHelp.data(), it::help_key.width);
      bytes::set_text(item, it::action, "^COMPTASK");
      item[it::needs_database.offset] = 'Y';
    }
  } else if (key == kMainMenu && m.session.option_flags[0] == 'Y') {
    const int count = item_count(record);
    if (grow_by_one_item(record) < 0) return;
    const int at = std::max(count - 1, 0);
    open_slot(record, at, count);
    bytes::Bytes item = menu_item(std::span<std::uint8_t>(record), at);
    bytes::set_text(item, it::text, "Cuewright");
    std::memcpy(item.data() + it::help_key.offset, kCompanyTasksHelp.data(), it::help_key.width);
    bytes::set_text(item, it::action, "^TMKW");
    item[it::needs_database.offset] = 'Y';
  }
}

// A file another screen has open already is used as it is and left open at the end of the call.
void open_menu_file(int& file, bool& ours, std::string_view path, std::int16_t mode, std::string_view label) {
  const std::int16_t status = store::open_file(file, path, mode);
  store::check_io(label, file, status);
  ours = status == 0;
}

int failing_buffers = 0;

// A level's record buffer, zeroed.
std::vector<std::uint8_t> new_menu_buffer() {
  if (failing_buffers > 0) {
    --failing_buffers;
    throw std::bad_alloc();
  }
  return std::vector<std::uint8_t>(menu_rec::kBufferSize, 0);
}

void clear_password_rows() {
  screen::Context& ui = screen::ui();
  ui.cells->clear({21, 1, 2, 78}, ui.colours.fill());
}

}  // namespace

namespace detail {
void fail_next_menu_buffers(int count) { failing_buffers = count; }
}  // namespace detail

std::string item_text(bytes::ConstBytes item) { return std::string(bytes::text(item, menu_item_rec::text)); }

std::string item_action(bytes::ConstBytes item) {
  std::string action(bytes::raw_text(item, menu_item_rec::action));
  std::replace(action.begin(), action.end(), '\0', ' ');
  return bytes::trimmed(action);
}

bool access_allowed(MenuState& m, std::string_view password, std::int16_t level_needed) {
  SessionState& s = m.session;
  if (s.access_level < level_needed) return false;
  const std::string wanted = password_text(password);
  if (no_password(password) || wanted == password_text(s.password)) return true;

  screen::Context& ui = screen::ui();
  const std::uint8_t attr = ui.colours.on_fill(ui.colours.frame);
  for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
    ui.cells->clear({kPasswordRow, 1, 1, 78}, ui.colours.fill());
    const int prompt = screen::show_message_at(kPasswordRow, 2, attr, kMsgMenuPassword);
    // Typed hidden: the entry shows one star a character and blanks when it ends. A prompt longer
    // than its place (the message file's fallback text) pushes the field to its right.
    std::string typed(kPasswordWidth, ' ');
    const int column = std::max(kPasswordColumn, 2 + prompt + 1);
    const terminal::Key key = screen::enter_text(typed, kPasswordRow, column, kPasswordWidth, 'a', {}, false);
    s.password = typed;
    if (key == terminal::kEsc) break;
    if (password_text(typed) == wanted) {
      if (ui.keys != nullptr && ui.keys->key_ready()) ui.keys->read_key();
      clear_password_rows();
      return true;
    }
  }
  clear_password_rows();
  return false;
}

void close_level(MenuState& m, int i) {
  if (i < 0 || i >= kMenuLevels) return;
  MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
  if (!level.open()) return;
  screen::restore_region(level.region);
  level.record.clear();
  level.record.shrink_to_fit();
  level.name.clear();
  level.item_word = -1;
  level.count = 0;
  level.first_shown = 0;
  level.highlighted = 0;
  if (m.current >= i) m.current = std::max(i - 1, 0);
}

void close_levels_from(MenuState& m, int i) {
  for (int j = kMenuLevels - 1; j >= std::max(i, 0); --j) close_level(m, j);
}

bool load_menu(MenuState& m, int i, std::string_view name, bool fresh) {
  if (i < 0 || i >= kMenuLevels) return false;
  close_levels_from(m, i);
  if (bytes::blank_or_nul(name)) return false;

  std::vector<std::uint8_t> record;
  try {
    record = new_menu_buffer();
  } catch (const std::bad_alloc&) {
    // The level stays closed, as for a missing menu; the menus above it go on working.
    screen::message_box(screen::kMsgNoMemory);
    return false;
  }
  std::int16_t status = store::read_record(m.menu_file, menu_key(name, m.session.database_name), record);
  if (status == recmgr::kDataBufferTooShort) status = 0;
  if (store::check_io("read", m.menu_file, status) != 0) {
    screen::message_box(kMsgMissingMenu);
    return false;
  }
  tailor(m, name, record);
  if (!access_allowed(m, bytes::raw_text(record, menu_rec::password), bytes::get_i16(record, menu_rec::kAccessLevel)))
    return false;

  MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
  level.name = padded_name(name);
  level.count = item_count(record);
  level.record = std::move(record);
  m.current = i;
  level.first_shown = 0;
  if (fresh || level.item_word < 0) level.item_word = 0;
  level.highlighted = level.count == 0 ? 0 : std::clamp<int>(level.item_word, 0, level.count - 1);
  level.item_word = static_cast<std::int16_t>(level.highlighted);
  draw_level(m, i);
  return true;
}

void open_menu_path(MenuState& m) {
  std::string name(kMainMenu);
  for (int i = 0; i < kMenuLevels; ++i) {
    MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
    if (level.item_word < 0) break;
    if (!load_menu(m, i, name, false)) {
      for (int j = i; j < kMenuLevels; ++j) m.levels[static_cast<std::size_t>(j)].item_word = -1;
      break;
    }
    const std::string action = item_action(level.item(level.item_word));
    if (i + 1 >= kMenuLevels) break;
    if (action.empty() || action[0] != '^') {
      for (int j = i + 1; j < kMenuLevels; ++j) m.levels[static_cast<std::size_t>(j)].item_word = -1;
      break;
    }
    name = action.substr(1);
  }
}

MenuOutcome open_menus(MenuState& m, bool first_entry) {
  SessionState& s = m.session;
  open_menu_file(m.menu_file, m.menu_file_ours, "MENU.SYS", recmgr::kOpenReadOnly, "open menu");
  open_menu_file(m.help_file, m.help_file_ours, "HELP.SYS", recmgr::kOpenReadOnly, "open help");
  open_menu_file(m.volume_file, m.volume_file_ours, "VOLUME.SYS", recmgr::kOpenNormal, "open volume");

  // A database the menus have no code tables for is no database of this installation.
  if (store::check_io("read", m.menu_file, store::read_record(m.menu_file, menu_key(kCodesMenu, s.database_name))) != 0) {
    s.database_name = kNoDatabase;
    s.company_name = kDefaultCompanyName;
  }

  screen::Context& ui = screen::ui();
  if (first_entry) {
    SessionState shown = s;
    shown.company_name = kDefaultCompanyName;
    draw_full_frame(shown);
    if (m.services.log_on(s) == LogonResult::kFailed) return MenuOutcome::kEnd;
    if (network_mode(s)) draw_full_frame(s);
    draw_title_line(s);
  } else {
    ui.cells->clear({1, 1, 23, 78}, ui.colours.fill());
    draw_title_line(s);
    const std::uint8_t normal = ui.colours.on_fill(ui.colours.normal);
    for (int row : {3, 21}) {
      ui.cells->set_cell(row, 0, {static_cast<char>(179), normal});
      ui.cells->set_cell(row, 79, {static_cast<char>(179), normal});
    }
    draw_date();
  }
  draw_user_line(s);

  if (s.database_name != kNoDatabase) {
    if (!m.services.select_database(s, s.database_name))
      for (MenuLevel& level : m.levels) level.item_word = 0;
  } else {
    m.levels[0].item_word = 0;
  }

  m.current = 0;
  open_menu_path(m);

  std::string lock_key = "0L" + s.database_name.substr(0, menu_rec::kNameWidth);
  lock_key.resize(2 + menu_rec::kNameWidth, ' ');
  if (store::check_io("read", m.volume_file, store::read_record(m.volume_file, lock_key)) == 0)
    screen::message_box(kMsgDatabaseLocked);
  return MenuOutcome::kStay;
}

void close_menu_files(MenuState& m) {
  const std::pair<int*, bool*> files[] = {
      {&m.menu_file, &m.menu_file_ours}, {&m.help_file, &m.help_file_ours}, {&m.volume_file, &m.volume_file_ours}};
  for (const auto& [file, ours] : files) {
    if (*ours) store::close_file(*file).ignore();  // the menus' files hold no change of theirs
    *file = 0;
    *ours = false;
  }
}

}  // namespace core
