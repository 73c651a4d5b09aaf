// A demo installation built from data/ in a temporary directory, entered for the test, with the
// record layer's file table, a headless screen and the database the code tables work on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layouts/code_file_layout.h"
#include "records/codes/code_tables.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/tools/mkinstall/installation_fixture.h"
#include "tools/mkinstall/installation.h"

namespace codes_test {

inline int& fatal_errors() {
  static int count = 0;
  return count;
}
inline void count_fatal(int) { ++fatal_errors(); }

class CodesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string error = mkinstall::build_installation(mkinstall::testing::demo_options(dir_.path(), false));
    ASSERT_EQ(error, "");
    in_.emplace(dir_.path());
    fatal_errors() = 0;
    store::set_exit_function(count_fatal);
    store::set_user_count(1);
    ASSERT_EQ(store::init_file_table(), 0);
    screen::set_message_file("MESSAGES.SYS");
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    database.name = "DEMO";
    database.directory = "DEMO\\";
    database.company_name = "Harbourline Supply Company";
  }
  void TearDown() override {
    EXPECT_EQ(fatal_errors(), 0) << "a record operation failed fatally";
    kit_.reset();
    EXPECT_EQ(store::close_all_files(), 0);
    store::set_user_count(1);
    store::set_exit_function(nullptr);
    in_.reset();
  }

  screen_test::ScreenTestKit& kit() { return *kit_; }
  screen_test::ScriptedKeys& keys() { return kit_->keys; }

  // Row r of the screen when the script gets here (before the next key).
  void look_at(int r, std::vector<std::string>& seen) {
    keys().push_action([this, r, &seen] { seen.push_back(kit_->row(r)); });
  }

  int open(const std::string& path) {
    int n = 0;
    EXPECT_EQ(store::open_file(n, path, recmgr::kOpenNormal), 0) << path;
    return n;
  }
  // The code file, opened here unless the test has it open already (then it stays open).
  int code_file_number(bool& opened_here) {
    int n = 0;
    const std::int16_t status = store::open_file(n, "DEMO\\P3.DAT", recmgr::kOpenNormal);
    EXPECT_TRUE(status == 0 || status == store::kAlreadyOpen) << status;
    opened_here = status == 0;
    return n;
  }
  // The code record of key, or nothing.
  std::optional<std::vector<std::uint8_t>> code_record(char prefix, const std::string& code) {
    bool mine = false;
    const int n = code_file_number(mine);
    std::vector<std::uint8_t> rec(records::code_file::kBufferSize, 0);
    const std::string key = store::blank_padded_key(n, std::string(1, prefix) + code);
    const std::int16_t status = store::read_record(n, key, rec);
    if (mine) {
      EXPECT_EQ(store::close_file(n), 0);
    }
    if (status != 0) return std::nullopt;
    return rec;
  }
  void put_code_record(const std::vector<std::uint8_t>& rec) {
    bool mine = false;
    const int n = code_file_number(mine);
    EXPECT_EQ(store::write_record(n, bytes::raw_text(rec, records::code_file::key), rec), 0);
    if (mine) {
      EXPECT_EQ(store::close_file(n), 0);
    }
  }

  records::CodeDatabase database;

 private:
  mkinstall::testing::TempDir dir_;
  std::optional<mkinstall::testing::InDir> in_;
  std::unique_ptr<screen_test::ScreenTestKit> kit_;
};

// A code record of the table's prefix, code and description.
inline std::vector<std::uint8_t> code_of(char prefix, std::string_view code, std::string_view description,
                                         std::size_t length = records::code_file::kPlainLength) {
  std::vector<std::uint8_t> rec(records::code_file::kBufferSize, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  rec[records::code_file::kPrefix] = static_cast<std::uint8_t>(prefix);
  bytes::set_text(rec, records::code_file::code, code);
  bytes::set_text(rec, records::code_file::description, description);
  return rec;
}

}  // namespace codes_test
