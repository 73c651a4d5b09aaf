// A scratch installation for the session tests: the system files contactmgr reads at start and
// writes at its end, a message file, a hand-off file from the launcher, and a headless screen.
//
// PARM.SYS gets a system record and a start-up record unless a test says otherwise; VOLUME.SYS the
// settings of database "DEMO"; MENU.SYS one user record; MESSAGES.SYS the texts a test asks for.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/session/handoff_file.h"
#include "layouts/system_files_layout.h"
#include "layouts/volume_records.h"
#include "screen/output/messages.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/store/store_fixture.h"
#include "tests/support/system_records.h"

namespace core_test {

using Record = std::vector<std::uint8_t>;

inline Record record_of(std::size_t length, std::string_view key) {
  Record rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  std::memcpy(rec.data() + 2, key.data(), key.size());
  return rec;
}

class SessionFixture : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    create("PARM.SYS", 7, 300, 10);
    create("VOLUME.SYS", 12, 1024, 14);  // records longer than any one field needs
    create("MENU.SYS", 10, 3502, 12);
    create("MESSAGES.SYS", 4, 100, 14);
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    screen::set_message_file("MESSAGES.SYS");
  }
  void TearDown() override {
    kit_.reset();
    StoreFixture::TearDown();
  }

  void put(std::string_view file, const Record& rec) {
    int n = open(file);
    const std::string key(reinterpret_cast<const char*>(rec.data() + 2), std::min<std::size_t>(rec.size() - 2, 12));
    ASSERT_EQ(store::write_record(n, key, rec), 0) << file;
    store::close_file(n).ignore();
  }
  // The record of key, or an empty one when it is missing.
  Record get(std::string_view file, std::string_view key, std::size_t size = 600) {
    int n = open(file);
    Record rec(size, 0);
    const auto status = store::read_record(n, key, rec);
    store::close_file(n).ignore();
    if (status != 0) rec.clear();
    return rec;
  }

  void message(int number, std::string_view text) { put("MESSAGES.SYS", test_support::message_record(number, text)); }

  void system_record(char dos, std::string_view option_flags) {
    Record rec = record_of(120, core::parm_rec::kSystemKey);
    rec[core::parm_rec::dos_commands.offset] = static_cast<std::uint8_t>(dos);
    bytes::set_text(rec, core::parm_rec::letter_directory, "C:\\LTR");
    bytes::set_text(rec, core::parm_rec::letter_extension, "DOC");
    std::memcpy(rec.data() + core::parm_rec::option_flags.offset, option_flags.data(), option_flags.size());
    put("PARM.SYS", rec);
  }

  void startup_record(std::string_view database, std::uint16_t background) {
    Record rec = record_of(core::parm_rec::kStartupLength, core::parm_rec::kStartupKey);
    const std::uint16_t colours[] = {3, 4, 14, 12, background};
    for (int i = 0; i < 5; ++i) bytes::put_u16(rec, core::parm_rec::kColours + 2 * i, colours[i]);
    bytes::set_text(rec, core::parm_rec::database_name, database);
    bytes::put_u16(rec, core::parm_rec::kStartupWord, 9);
    put("PARM.SYS", rec);
  }

  void settings_record(std::string_view database, char level, char company) {
    namespace v = core::volume_rec;
    std::string key = "01" + std::string(database);
    key.resize(12, ' ');
    Record rec = record_of(700, key);
    bytes::set_text(rec, v::company_name, "Demo Trading");
    bytes::set_text(rec, v::database_directory, "DEMO\\");
    bytes::set_text(rec, v::activity_directory, "DEMO\\ACT\\");
    bytes::set_text(rec, v::letters_directory, "DEMO\\LTR\\");
    rec[v::database_switch.offset] = 'Y';
    rec[v::default_country.offset] = 'U';
    rec[v::default_country.offset + 1] = 'K';
    rec[v::switch_one.offset] = 'Y';
    rec[v::switch_two.offset] = 'F';
    rec[v::switch_three.offset] = 'N';
    rec[v::level_digit.offset] = static_cast<std::uint8_t>(level);
    std::memcpy(rec.data() + v::database_flags.offset, "YNxYNNNNNY", 10);
    rec[v::company_database.offset] = static_cast<std::uint8_t>(company);
    put("VOLUME.SYS", rec);
  }

  // The catalogue entry that makes a database one of VOLUME.SYS.
  void catalogue_record(std::string_view database) {
    std::string key = "00" + std::string(database);
    key.resize(12, ' ');
    put("VOLUME.SYS", record_of(100, key));
  }

  // The access record of a database listing one user at a level.
  void access_record(std::string_view database, std::string_view rep, std::int16_t level) {
    namespace a = core::access_rec;
    std::string key = "08" + std::string(database);
    key.resize(12, ' ');
    Record rec = record_of(a::kFirstEntry + 10 * a::kEntrySize, key);
    std::memcpy(rec.data() + a::kFirstEntry, rep.data(), std::min<std::size_t>(rep.size(), 3));
    bytes::put_i16(rec, a::kFirstEntry + a::kLevel, level);
    put("VOLUME.SYS", rec);
  }

  // A user record (key byte 0 or 1) with one user at entry index.
  void user(char record_key, int index, std::string_view rep, std::string_view name) {
    Record rec(core::user_rec::kRecordSize, ' ');
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
    std::fill(rec.begin() + 2, rec.begin() + 22, 0);
    rec[2] = static_cast<std::uint8_t>(record_key);
    const std::size_t entry = core::user_rec::kFirstEntry + static_cast<std::size_t>(index) * core::user_rec::kEntrySize;
    std::memcpy(rec.data() + entry, rep.data(), rep.size());
    std::memcpy(rec.data() + entry + 4, name.data(), name.size());
    int n = open("MENU.SYS");
    ASSERT_EQ(store::write_record(n, std::string_view(&record_key, 1), rec), 0);
    store::close_file(n).ignore();
  }

  // A hand-off file as the launcher leaves it, with changes.
  void handoff(const std::function<void(core::HandoffImage&)>& change = {}) {
    core::HandoffImage image = core::make_launcher_image("", "KW000001");
    if (change) change(image);
    store_test::write_file("KW000001", Record(image.begin(), image.end()));
  }
  core::HandoffImage handoff_image() {
    core::HandoffImage image{};
    std::ifstream in("KW000001", std::ios::binary);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return image;
  }
  static std::string field(const core::HandoffImage& image, std::size_t offset, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(image.data() + offset), n);
  }

  std::unique_ptr<screen_test::ScreenTestKit> kit_;
};

}  // namespace core_test
