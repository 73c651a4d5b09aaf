// A scratch installation for the record store tests.
//
// Each test gets a fresh temporary directory holding an UPPER.ALT (first byte 0xAC, the name
// "UPPER   ", then a map under which letters compare as upper case) and runs with it as the current
// directory, one user, no store screen; afterwards every file is closed and the directory removed.
// Helpers create files with create_file and read records behind the layer's back, through a
// record manager handle of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/recmgr.h"
#include "store/create_file.h"
#include "store/file_catalogue.h"
#include "layouts/file_parameter_layout.h"
#include "store/record_file.h"
#include "store/record_manager.h"
#include "store/store_screen.h"

namespace store_test {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> upper_alt_image() {
  std::vector<std::uint8_t> image(265, 0);
  image[0] = 0xAC;
  const char name[] = "UPPER   ";
  for (int i = 0; i < 8; ++i) image[1 + i] = static_cast<std::uint8_t>(name[i]);
  for (int b = 0; b < 256; ++b)
    image[9 + b] = static_cast<std::uint8_t>((b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b);
  return image;
}

inline void write_file(const fs::path& path, const std::vector<std::uint8_t>& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// A record of an ordinary data file: length word, the key at offset 2, then body (cut or zero
// filled to length bytes).
inline std::vector<std::uint8_t> make_record(std::size_t length, std::string_view key, std::string_view body = "") {
  std::vector<std::uint8_t> rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  for (std::size_t i = 0; i < key.size() && 2 + i < length; ++i) rec[2 + i] = static_cast<std::uint8_t>(key[i]);
  for (std::size_t i = 0; i < body.size() && 2 + key.size() + i < length; ++i)
    rec[2 + key.size() + i] = static_cast<std::uint8_t>(body[i]);
  return rec;
}

inline std::string key_text(std::span<const std::uint8_t> key) {
  std::string s(reinterpret_cast<const char*>(key.data()), key.size());
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  return s;
}

// A record manager handle of the test's own, beside the layer's.
class DirectFile {
 public:
  explicit DirectFile(std::string_view path) {
    std::vector<std::uint8_t> key = store::path_key(path);
    std::uint16_t len = 0;
    status_ = store::record_manager_call(recmgr::kOpen, pos_, {}, len, key, recmgr::kOpenNormal);
  }
  ~DirectFile() {
    if (status_ == 0) {
      std::uint16_t len = 0;
      std::array<std::uint8_t, 1> none{};
      store::record_manager_call(recmgr::kClose, pos_, {}, len, none, 0).ignore();
    }
  }
  DirectFile(const DirectFile&) = delete;
  DirectFile& operator=(const DirectFile&) = delete;

  std::int16_t open_status() const { return status_; }

  // Get Equal on key 0; the record read is in data, its length in length.
  std::int16_t get(std::string_view key, std::vector<std::uint8_t>& data, std::uint16_t& length) {
    data.assign(4096, 0);
    length = static_cast<std::uint16_t>(data.size());
    std::vector<std::uint8_t> k(255, 0);
    std::copy(key.begin(), key.end(), k.begin());
    return store::record_manager_call(recmgr::kGetEqual, pos_, data, length, k, 0);
  }
  std::int16_t insert(std::vector<std::uint8_t> data) {
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    std::vector<std::uint8_t> k(255, 0);
    return store::record_manager_call(recmgr::kInsert, pos_, data, length, k, 0);
  }
  // Update of the record found by the last get.
  std::int16_t update(std::vector<std::uint8_t> data) {
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    std::vector<std::uint8_t> k(255, 0);
    return store::record_manager_call(recmgr::kUpdate, pos_, data, length, k, 0);
  }
  // Delete of the record found by the last get.
  std::int16_t erase() {
    std::uint16_t length = 0;
    std::vector<std::uint8_t> k(255, 0);
    return store::record_manager_call(recmgr::kDelete, pos_, {}, length, k, 0);
  }
  std::int16_t stat(std::vector<std::uint8_t>& data) {
    data.assign(1024, 0);
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    std::vector<std::uint8_t> k(255, 0);
    return store::record_manager_call(recmgr::kStat, pos_, data, length, k, 0);
  }

 private:
  recmgr::PositionBlock pos_{};
  std::int16_t status_ = 0;
};

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vendalo-store-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    saved_cwd_ = fs::current_path();
    write_file(dir_ / "UPPER.ALT", upper_alt_image());
    fs::current_path(dir_);
    store::set_user_count(1);
    store::set_store_screen(nullptr);
  }
  void TearDown() override {
    store::close_all_files().ignore();
    store::set_user_count(1);
    store::set_store_screen(nullptr);
    fs::current_path(saved_cwd_);
    fs::remove_all(dir_);
  }

  void create(std::string_view path, int key_length, int maximum, int minimum) {
    ASSERT_EQ(store::create_file(path, key_length, maximum, minimum), 0) << path;
  }
  int open(std::string_view path, std::int16_t mode = recmgr::kOpenNormal) {
    int n = 0;
    EXPECT_EQ(store::open_file(n, path, mode), 0) << path;
    return n;
  }
  // The parameter record of name in the BTPARMS.SYS of directory (DOS text, "" for the current one).
  std::vector<std::uint8_t> parameters(std::string_view name, std::string directory = "") {
    DirectFile bt(directory + "BTPARMS.SYS");
    std::vector<std::uint8_t> rec;
    std::uint16_t length = 0;
    EXPECT_EQ(bt.get(store::catalogue::file_parameter_key(name), rec, length), 0) << name;
    rec.resize(length);
    return rec;
  }
  int user_count_of(std::string_view name) {
    return bytes::get_u16(parameters(name), store::file_parameter_rec::user_count.offset);
  }

  fs::path dir_;
  fs::path saved_cwd_;
};

}  // namespace store_test
