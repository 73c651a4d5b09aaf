// A demo installation in a temporary directory, made the current directory, with the contact
// files of its database open: what the contact tests work on.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/record_file.h"
#include "tests/tools/mkinstall/installation_fixture.h"
#include "tools/mkinstall/installation.h"

namespace contacts_test {

using mkinstall::testing::InDir;
using mkinstall::testing::TempDir;

inline constexpr const char* kContacts = "DEMO\\P1.DAT";
inline constexpr const char* kActivities = "DEMO\\P4.DAT";

// A 10-character key.
inline std::string key10(std::string_view k) {
  std::string key(k.substr(0, std::min<std::size_t>(k.size(), 10)));
  key.resize(10, ' ');
  return key;
}

// check_io's way out in a test: remembered, not taken.
inline int& fatal_exits() {
  static int count = 0;
  return count;
}
inline void count_exit(int) { ++fatal_exits(); }

class InstallationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() / "inst";
    mkinstall::BuildOptions options = mkinstall::testing::demo_options(root_, true);
    options.network = network_installation();
    ASSERT_EQ(mkinstall::build_installation(options), "");
    in_ = std::make_unique<InDir>(root_);
    fatal_exits() = 0;
    store::set_exit_function(count_exit);
    store::set_user_count(1);
  }
  void TearDown() override {
    (void)store::close_all_files();
    store::set_user_count(1);
    store::set_exit_function(nullptr);
    EXPECT_EQ(fatal_exits(), 0) << "a record operation failed";
    in_.reset();
  }
  virtual bool network_installation() const { return false; }

  // Opens the files the contact operations use: VOLUME.SYS, P1.DAT and P4.DAT.
  void open_files() {
    ASSERT_EQ(store::init_file_table(), 0);
    ASSERT_EQ(store::open_file(volume_, "VOLUME.SYS", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(contacts_, kContacts, recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(activities_, kActivities, recmgr::kOpenNormal), 0);
  }

  // A contact record of the fixed part and the demo fields, texts blank.
  static std::vector<std::uint8_t> blank_contact(std::string_view number, std::size_t length = 472) {
    std::vector<std::uint8_t> rec(records::contact_rec::kMaxLength, 0);
    std::fill(rec.begin() + 2, rec.begin() + static_cast<std::ptrdiff_t>(length), ' ');
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
    bytes::set_text(rec, records::contact_rec::number, key10(number));
    return rec;
  }

  std::vector<std::uint8_t> stored(std::string_view number) {
    std::vector<std::uint8_t> rec(records::contact_rec::kMaxLength, 0);
    EXPECT_EQ(store::read_record(contacts_, key10(number), rec), 0) << "contact " << number;
    return rec;
  }

  void write_contact(const std::vector<std::uint8_t>& rec) {
    const std::size_t length = bytes::record_length_word(rec);
    ASSERT_EQ(store::write_record(contacts_, bytes::raw_text(rec, records::contact_rec::number),
                                  std::span<const std::uint8_t>(rec.data(), length)),
              0);
  }

  // An activity of the contact on the date (its key: number, date, sequence byte).
  void write_activity(std::string_view number, std::string_view date, std::uint8_t sequence = 0) {
    std::vector<std::uint8_t> rec(128, ' ');
    bytes::put_u16(rec, 0, 128);
    bytes::set_text(rec, {2, 10}, key10(number));
    bytes::set_text(rec, {12, 8}, date);
    rec[20] = sequence;
    std::string key(bytes::raw_text(rec, {2, 19}));
    ASSERT_EQ(store::write_record(activities_, key, rec), 0);
  }

  // The contact numbers of every activity, in key order.
  std::vector<std::string> activity_owners() {
    std::vector<std::string> owners;
    std::vector<std::uint8_t> rec(5000);
    const std::int16_t start = store::start_read(activities_, 0, std::string(1, '\0'));
    if (start != 0 && start != 4) return owners;
    while (store::read_forward(activities_, 0, rec) == 0) owners.emplace_back(bytes::raw_text(rec, {2, 10}));
    return owners;
  }

  TempDir dir_;
  std::filesystem::path root_;
  std::unique_ptr<InDir> in_;
  int volume_ = 0, contacts_ = 0, activities_ = 0;
};

}  // namespace contacts_test
