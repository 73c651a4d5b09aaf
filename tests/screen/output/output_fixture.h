// A scratch installation with a headless screen, for the tests of messages, windows and the
// dictionary.
//
// OutputFixture is the store's scratch directory (a fresh temporary current directory with
// UPPER.ALT, one user) with a ScreenTestKit installed over it. Helpers make the small record files
// these tests read: a message file of given texts, a dictionary file with a dictionary record and
// coded-field records, and a code file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"
#include "layouts/dictionary_layout.h"
#include "screen/output/messages.h"
#include "screen_test_kit.h"
#include "store/record_file.h"
#include "tests/store/store_fixture.h"

namespace output_test {

// One field of a dictionary built for a test.
struct FieldSpec {
  std::string name;
  screen::FieldType type = screen::FieldType::alpha;
  int length = 0;
  int decimals = 0;
  int value_offset = 0;
};

// A dictionary record holding the fields, its length word just covering them (count as given
// when count_override is not -1, to build damaged records).
inline std::vector<std::uint8_t> dictionary_record(std::string_view key, const std::vector<FieldSpec>& fields,
                                                   int count_override = -1) {
  const std::size_t length = screen::dictionary_rec::field_offset(static_cast<int>(fields.size()));
  std::vector<std::uint8_t> rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  bytes::set_text(rec, screen::dictionary_rec::key, key);
  bytes::put_i16(rec, screen::dictionary_rec::kFieldCount,
                 static_cast<std::int16_t>(count_override >= 0 ? count_override : static_cast<int>(fields.size())));
  for (std::size_t n = 0; n < fields.size(); ++n) {
    auto def = std::span<std::uint8_t>(rec).subspan(screen::dictionary_rec::field_offset(static_cast<int>(n)),
                                                    screen::dictionary_rec::kFieldSize);
    const FieldSpec& f = fields[n];
    bytes::set_text(def, screen::field_def::name, f.name);
    def[screen::field_def::kType] = static_cast<std::uint8_t>(f.type);
    def[screen::field_def::kLength] = static_cast<std::uint8_t>(f.length);
    def[screen::field_def::kDecimals] = static_cast<std::uint8_t>(f.decimals);
    bytes::put_u16(def, screen::field_def::kValueOffset, static_cast<std::uint16_t>(f.value_offset));
  }
  return rec;
}

// A coded-field record: flag at 25, table prefix at 64.
inline std::vector<std::uint8_t> coded_field_record(std::string_view upper_name, char flag, char prefix) {
  std::vector<std::uint8_t> rec(80, ' ');
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  std::string key = "F" + std::string(upper_name);
  key.resize(16, ' ');
  bytes::set_text(rec, screen::coded_field_rec::key, key);
  rec[screen::coded_field_rec::kCodedFlag] = static_cast<std::uint8_t>(flag);
  rec[screen::coded_field_rec::kTablePrefix] = static_cast<std::uint8_t>(prefix);
  return rec;
}

class OutputFixture : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // As a program does at start, so that close_all_files empties the table after each test. The
    // directory has no BTPARMS.SYS yet, so opening it fails; the table is set up all the same.
    store::init_file_table().ignore();
    kit_ = std::make_unique<screen_test::ScreenTestKit>();
    screen::set_message_file("MESSAGES.SYS");
  }
  void TearDown() override {
    kit_.reset();
    StoreFixture::TearDown();
  }

  screen_test::ScreenTestKit& kit() { return *kit_; }

  // Writes the records into a new file at path (created with the key length and record lengths).
  void make_file(std::string_view path, int key_length, int maximum, int minimum,
                 const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& records) {
    create(path, key_length, maximum, minimum);
    int file = 0;
    ASSERT_EQ(store::open_file(file, path, recmgr::kOpenNormal), 0) << path;
    for (const auto& [key, rec] : records) ASSERT_EQ(store::write_record(file, key, rec), 0) << key;
    ASSERT_EQ(store::close_file(file), 0);
  }

  // MESSAGES.SYS with a text for each number.
  void make_messages(const std::map<int, std::string>& texts) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> records;
    for (const auto& [number, text] : texts) {
      std::vector<std::uint8_t> rec(screen::message_rec::kBufferSize, 0);
      bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
      const std::string key = screen::message_key(number);
      bytes::set_text(rec, screen::message_rec::number, key);
      const std::size_t n = std::min(text.size(), screen::message_rec::text.width);
      std::copy_n(text.begin(), n, rec.begin() + screen::message_rec::text.offset);
      records.emplace_back(key, rec);
    }
    make_file("MESSAGES.SYS", 4, static_cast<int>(screen::message_rec::kBufferSize), 14, records);
  }

  // The messages these screens show themselves, with recognisable texts.
  void make_standard_messages() {
    make_messages({{0, "Press any key"},
                   {19, "More: letter, PgUp, Esc"},
                   {30, "Not enough memory"},
                   {73, "End: letter or PgUp"},
                   {159, "Field %d (%s) is not coded"}});
  }

  std::unique_ptr<screen_test::ScreenTestKit> kit_;
};

}  // namespace output_test
