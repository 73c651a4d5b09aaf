// An installation that mkinstall builds from data/, as the current directory, for netsetup's tests,
// with a way to prepare a VOLUME.SAV of a database of the test's own in a subdirectory of it.
//
// A fatal record error would end the test program with status 0, which reads as a pass; it is
// counted instead, and a test expects the number it should see.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "layouts/volume_records.h"
#include "programs/netsetup/setup_terminal.h"
#include "store/check_io.h"
#include "store/create_file.h"
#include "store/record_file.h"
#include "store/record_manager.h"
#include "store/store_screen.h"
#include "tools/mkinstall/installation.h"
#include "tools/mkinstall/record_files.h"

namespace netsetup_test {

namespace fs = std::filesystem;
using mkinstall::Record;

inline int& fatal_errors() {
  static int count = 0;
  return count;
}
inline void count_fatal_error(int) { ++fatal_errors(); }

// Keys from a list; kNoKey once it is used up, as from a terminal that is gone.
class ScriptKeys final : public netsetup::KeySource {
 public:
  std::deque<terminal::Key> keys;
  terminal::Key read_key() override {
    if (keys.empty()) return terminal::kNoKey;
    const terminal::Key key = keys.front();
    keys.pop_front();
    return key;
  }
  void type(std::string_view text) {
    for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  }
};

// A VOLUME.SYS record of the database: the prefix and name as its key, text at offset 14.
inline Record volume_record(std::string_view prefix, std::string_view database, std::size_t length,
                            std::string_view text = "") {
  Record r;
  r.key = core::volume_key(prefix, database);
  r.bytes.assign(length, 0);
  std::copy(r.key.begin(), r.key.end(), r.bytes.begin() + 2);
  bytes::set_text(r.bytes, {14, text.size()}, text);
  mkinstall::finish_record(r.bytes);
  return r;
}

class InstallationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vendalo-netsetup-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_ = fs::current_path();
    mkinstall::BuildOptions options;
    options.data_directory = VENDALO_DATA_DIRECTORY;
    options.target = (dir_ / "inst").string();
    ASSERT_EQ(mkinstall::build_installation(options), "");
    fs::current_path(dir_ / "inst");
    fatal_errors() = 0;
    store::set_exit_function(count_fatal_error);
    store::set_store_screen(nullptr);
    store::set_user_count(1);
  }
  void TearDown() override {
    store::close_all_files().ignore();
    store::set_exit_function(nullptr);
    store::set_engine_call(nullptr);
    store::set_user_count(1);
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }

  // Writes subdirectory/VOLUME.SAV (made with the directory when missing) holding the records.
  void save_file(const std::string& subdirectory, const std::vector<Record>& records) {
    fs::create_directories(subdirectory);
    ASSERT_EQ(mkinstall::write_record_file(subdirectory + "\\VOLUME.SAV", {12, 4244, 14, {}}, records), "");
  }
  // Every record of a file of the installation, in key order.
  std::vector<Record> records_of(std::string_view path) {
    std::vector<Record> out;
    EXPECT_EQ(mkinstall::read_record_file(path, out), "") << path;
    return out;
  }
  const Record* find(const std::vector<Record>& records, std::string_view key) {
    for (const Record& r : records)
      if (r.key.substr(0, key.size()) == key) return &r;
    return nullptr;
  }

  fs::path dir_, saved_;
};

}  // namespace netsetup_test
