// A scratch installation for the logon, logon log, user status and database selection tests.
//
// On top of the session fixture: every message the functions show has a short text of its own
// ("M22 %s"), so a test reads which message appeared; user records with passwords, default
// databases and colours; the VOLUME.SYS records of a database; and a look at the message rows
// each time a message box waits for its key. A fatal record error is counted, and fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "layouts/system_files_layout.h"
#include "layouts/volume_records.h"
#include "store/check_io.h"
#include "tests/core/session/session_fixture.h"

namespace services_test {

using core_test::Record;
using core_test::record_of;

inline int& fatal_io_errors() {
  static int count = 0;
  return count;
}
inline void count_fatal_io_error(int) { ++fatal_io_errors(); }

struct User {
  std::string rep;
  std::string name;
  std::string password;
  std::string database = "DEMO";
  std::uint16_t colours[5] = {2, 3, 14, 12, 1};
};

struct Access {
  std::string rep;
  char group = ' ';
  std::int16_t level = 0;
};

class ServicesFixture : public core_test::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    // Room for the access record, as an installation's VOLUME.SYS has.
    create("VOLUME.SYS", 12, 4244, 14);
    fatal_io_errors() = 0;
    store::set_exit_function(count_fatal_io_error);
    for (int n : {0, 8, 9, 16, 18, 20, 21, 22, 23, 26, 27, 30, 275, 276, 277, 279}) {
      std::string text = "M" + std::to_string(n);
      if (n == 22 || n == 279) text += " %s";
      if (n == 16) text += " %s %c";
      message(n, text);
    }
    message(3, "Database:");
    session.colours = {2, 3, 14, 12, 1, 16};
  }
  void TearDown() override {
    EXPECT_EQ(fatal_io_errors(), 0) << "a record operation failed fatally";
    store::set_exit_function(nullptr);
    for (int n = store::kFirstFileNumber; n <= store::kLastFileNumber; ++n)
      if (store::file_block(n) != nullptr) store::close_file(n).ignore();
    SessionFixture::TearDown();
  }

  // User record key (0, 1 or 2) holding users from entry 0.
  void users(char key, const std::vector<User>& list) {
    namespace u = core::user_rec;
    Record rec(u::kRecordSize, 0);
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
    rec[2] = static_cast<std::uint8_t>(key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto e = bytes::Bytes(rec).subspan(u::kFirstEntry + i * u::kEntrySize, u::kEntrySize);
      bytes::set_text(e, u::rep_code, list[i].rep);
      bytes::set_text(e, u::user_name, list[i].name);
      bytes::set_text(e, u::password, list[i].password);
      bytes::set_text(e, u::default_database, list[i].database);
      for (std::size_t c = 0; c < 5; ++c) bytes::put_u16(e, u::kColours + 2 * c, list[i].colours[c]);
    }
    raw_menu_record(key, rec);
  }
  void raw_menu_record(char key, const Record& rec) {
    int n = open("MENU.SYS");
    ASSERT_EQ(store::write_record(n, std::string_view(&key, 1), rec), 0);
    store::close_file(n).ignore();
  }

  // A database: its catalogue entry, settings ("01", level byte and company flag), control record.
  void database(std::string_view name, char level = '3', char company = 'N', bool control = true) {
    Record entry = record_of(60, core::volume_key(core::catalogue_rec::kPrefix, name));
    bytes::set_text(entry, core::catalogue_rec::description, std::string(name) + " contacts");
    put("VOLUME.SYS", entry);
    settings_record(core::padded_database_name(name), level, company);
    if (control) {
      Record rec = record_of(246, core::volume_key(core::control_rec::kDatabasePrefix, name));
      rec[100] = 3;
      put("VOLUME.SYS", rec);
    }
  }
  void access(std::string_view name, const std::vector<Access>& list) {
    namespace a = core::access_rec;
    Record rec = record_of(a::kFirstEntry + a::kEntries * a::kEntrySize, core::volume_key(a::kPrefix, name));
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto e = bytes::Bytes(rec).subspan(a::kFirstEntry + i * a::kEntrySize, a::kEntrySize);
      bytes::set_text(e, a::rep_code, list[i].rep);
      e[a::group_letter.offset] = static_cast<std::uint8_t>(list[i].group);
      bytes::put_i16(e, a::kLevel, list[i].level);
    }
    put("VOLUME.SYS", rec);
  }
  bool has_volume_record(std::string_view key) { return !get("VOLUME.SYS", key).empty(); }

  // Before each key of the script, what the message row (22) shows, trailing blanks removed.
  void key_seeing(terminal::Key key) {
    kit_->keys.push_action([this] { seen.push_back(kit_->row(22)); });
    kit_->keys.push(key);
  }
  void text(std::string_view t) { kit_->keys.push_text(t); }
  void keys(std::initializer_list<terminal::Key> ks) { kit_->keys.push(ks); }
  // Whether some row of the screen holds the text.
  bool on_screen(std::string_view t) const {
    for (int r = 0; r < terminal::kScreenRows; ++r)
      if (kit_->row(r).find(t) != std::string::npos) return true;
    return false;
  }

  core::SessionState session;
  std::vector<std::string> seen;
};

}  // namespace services_test
