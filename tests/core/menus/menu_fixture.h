// A scratch installation for the menu processor tests: MENU.SYS with menus a test builds, an
// empty HELP.SYS, VOLUME.SYS, a few message texts, a headless screen with scripted keys, and a
// double of the menu services that records what the menus asked of it.
//
// A script that runs out throws ScriptRanOut from the key reader, so a test whose menus are meant
// to be still waiting ends there (ran_out() is then true) instead of hanging on an endless Esc.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/menus/menu_frames.h"
#include "core/menus/menu_processor.h"
#include "core/menus/menu_record.h"
#include "core/menus/menu_services.h"
#include "core/session/session_state.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/store/store_fixture.h"
#include "tests/support/system_records.h"

namespace menu_test {

using Record = std::vector<std::uint8_t>;

struct Item {
  std::string text;
  std::string action;
  std::string password = "";
  std::int16_t level = 0;
  char needs_database = 'N';
  std::string help = "MN-001";
};

// A menu record: length word, key, password, level, count, items; length and count can be given
// apart from the items to make damaged records.
inline Record menu_record(std::string_view key, const std::vector<Item>& items, std::string_view password = "",
                          std::int16_t level = 0) {
  namespace mr = core::menu_rec;
  namespace it = core::menu_item_rec;
  Record rec(mr::kFirstItem + items.size() * mr::kItemSize, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  // Keys are NUL-terminated texts: the name padded to 10, the database name after a code menu's.
  std::string k(key.substr(0, mr::key.width));
  if (k.size() < mr::kNameWidth) k.resize(mr::kNameWidth, ' ');
  std::memcpy(rec.data() + mr::key.offset, k.data(), k.size());
  bytes::set_text(rec, mr::password, password);
  bytes::put_i16(rec, mr::kAccessLevel, level);
  bytes::put_i16(rec, mr::kItemCount, static_cast<std::int16_t>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    bytes::Bytes item = bytes::Bytes(rec).subspan(mr::kFirstItem + i * mr::kItemSize, mr::kItemSize);
    bytes::set_text(item, it::text, items[i].text);
    bytes::set_text(item, it::help_key, items[i].help);
    bytes::set_text(item, it::password, items[i].password);
    bytes::put_i16(item, it::kAccessLevel, items[i].level);
    bytes::set_text(item, it::action, items[i].action);
    item[it::needs_database.offset] = static_cast<std::uint8_t>(items[i].needs_database);
  }
  return rec;
}

// n items "Item 01" ... whose actions return codes 100 + index.
inline std::vector<Item> numbered_items(int n) {
  std::vector<Item> items;
  for (int i = 0; i < n; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Item %02d", i);
    items.push_back({text, "*" + std::to_string(100 + i)});
  }
  return items;
}

struct ScriptRanOut {};

// The menu services, recorded. Each call is logged as a line ("help FK-002", "log Logon" ...).
class RecordingServices : public core::MenuServices {
 public:
  std::vector<std::string> calls;
  core::LogonResult logon_result = core::LogonResult::kLoggedOn;
  int logged_on_elsewhere = 0;  // how many "Logon" entries find the user logged on elsewhere
  bool select_result = true;

  std::string logon_rep_code;  // when set, the user a logon logs on
  core::LogonResult log_on(core::SessionState& s) override {
    calls.push_back("logon");
    if (!logon_rep_code.empty()) s.rep_code = logon_rep_code;
    return logon_result;
  }
  core::LogResult write_log(core::SessionState&, std::string_view status) override {
    calls.push_back("log " + std::string(status));
    if (status == "Logon" && logged_on_elsewhere > 0) {
      --logged_on_elsewhere;
      return core::LogResult::kAlreadyLoggedOn;
    }
    return core::LogResult::kWritten;
  }
  void show_user_status(core::SessionState&) override { calls.push_back("user status"); }
  void run_dos_command(core::SessionState&, std::string_view command) override {
    calls.push_back("dos " + std::string(command));
  }
  bool select_database(core::SessionState&, std::string_view name) override {
    calls.push_back("select " + std::string(name));
    return select_result;
  }
  // As the real choice does, whatever is chosen: the title line drawn again.
  void choose_database(core::SessionState& s, bool by_list) override {
    calls.push_back(by_list ? "choose list" : "choose name");
    core::draw_title_line(s);
  }
  // How many of the next lock checks find the database locked. Such a check does what the real one
  // does to the session and the screen: no database, the default company, and row 2 written over.
  int locked_checks = 0;
  bool check_lock(core::SessionState& s) override {
    if (locked_checks == 0) return false;
    --locked_checks;
    calls.push_back("thrown out");
    s.database_name = core::kNoDatabase;
    s.company_name = core::kDefaultCompanyName;
    screen::Context& ui = screen::ui();
    ui.cells->clear({2, 1, 1, 78}, ui.colours.fill());
    ui.cells->write_text(2, 2, "Database: ** NONE **", ui.colours.on_fill(ui.colours.normal));
    return true;
  }
  void lock_database(core::SessionState&) override { calls.push_back("lock"); }
  void unlock_database(core::SessionState&) override { calls.push_back("unlock"); }
  void reset_controls(core::SessionState&) override { calls.push_back("reset"); }
  bool needs_database(core::SessionState&) override {
    calls.push_back("needs database");
    return true;
  }
  void show_help(core::SessionState&, std::string_view topic) override { calls.push_back("help " + std::string(topic)); }

  bool called(std::string_view call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
};

// A fatal record error would end the test program with status 0, which reads as a pass; it is
// counted instead, and a test with one fails.
inline int& fatal_io_errors() {
  static int count = 0;
  return count;
}
inline void count_fatal_io_error(int) { ++fatal_io_errors(); }

class MenuFixture : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    fatal_io_errors() = 0;
    store::set_exit_function(count_fatal_io_error);
    create("MENU.SYS", 20, 2400, 22);
    create("HELP.SYS", 6, 1000, 8);
    create("VOLUME.SYS", 12, 512, 14);
    create("MESSAGES.SYS", 4, 100, 14);
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    screen::set_message_file("MESSAGES.SYS");
    message(3, "Database:");
    message(8, "Menu password:");
    message(25, "No such menu");
    message(29, "Program not installed");
    message(31, "Logged on elsewhere");
    message(32, "Logged on elsewhere, log on again");
    message(348, "Database locked");
    message(0, "Press a key");
    session.database_name = "DEMO      ";
    session.company_name = "Demo Trading";
    codes_menu("DEMO      ");
  }
  void TearDown() override {
    EXPECT_EQ(fatal_io_errors(), 0) << "a record operation failed fatally";
    store::set_exit_function(nullptr);
    // The message file stays open between lookups; the fixture's file table is not initialised,
    // so close_all_files would not close it.
    close_open_files();
    kit_.reset();
    StoreFixture::TearDown();
  }

  static void close_open_files() {
    for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n)
      if (store::file_block(n) != nullptr) store::close_file(n).ignore();
  }

  void put(std::string_view file, const Record& rec, std::size_t key_length) {
    int n = open(file);
    const std::string key(reinterpret_cast<const char*>(rec.data() + 2), key_length);
    ASSERT_EQ(store::write_record(n, key, rec), 0) << file;
    store::close_file(n).ignore();
  }
  void menu(std::string_view name, const std::vector<Item>& items, std::string_view password = "",
            std::int16_t level = 0) {
    put("MENU.SYS", menu_record(name, items, password, level), 20);
  }
  void raw_menu(const Record& rec) { put("MENU.SYS", rec, 20); }
  // The code-table menu that makes a database one of the menus' own.
  void codes_menu(std::string_view database) {
    std::string key = "CODES     " + std::string(database);
    menu(key, {{"Activity codes", "*11"}});
  }
  void message(int number, std::string_view text) {
    put("MESSAGES.SYS", test_support::message_record(number, text), screen::message_rec::number.width);
  }
  void words(int a, int b, int c, int d) {
    const int w[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) bytes::put_i16(session.menu_positions, 2 * i, static_cast<std::int16_t>(w[i]));
  }
  int word(int level) const { return bytes::get_i16(session.menu_positions, 2 * level); }

  void keys(std::initializer_list<terminal::Key> ks) { kit_->keys.push(ks); }
  void text(std::string_view t) { kit_->keys.push_text(t); }

  // One call of the menus. Answers its result, or -1 when the script ran out first.
  // The end of a script that a call did not reach stays queued; it is passed over in later calls.
  int run(bool first_entry = false) {
    const int call = ++calls_;
    kit_->keys.push_action([this, call] {
      if (call == calls_) throw ScriptRanOut{};
    });
    try {
      return core::run_menus(session, services, first_entry, highlighted);
    } catch (const ScriptRanOut&) {
      // The call never ended, so its files are still open (read-only, for MENU.SYS).
      close_open_files();
      return -1;
    }
  }

  // The bar and box attributes of the test colours.
  std::uint8_t reversed() const { return static_cast<std::uint8_t>(0x70 | kit_->colours().highlight); }
  std::uint8_t frame() const { return kit_->colours().on_fill(kit_->colours().frame); }
  // Whether the box text of an item stands at (row, column - 1) in attr.
  bool box_line(int row, int column, std::string_view text, std::uint8_t attr) const {
    return kit_->text(row, column, static_cast<int>(text.size())) == text && kit_->attr(row, column) == attr;
  }

  core::SessionState session;
  RecordingServices services;
  int highlighted = -1;
  int calls_ = 0;
  std::unique_ptr<screen_test::ScreenTestKit> kit_;
};

}  // namespace menu_test
