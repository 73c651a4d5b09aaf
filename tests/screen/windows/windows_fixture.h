// A scratch installation for the tests of help pages and pick lists.
//
// WindowsFixture is the output tests' fixture (temporary current directory with UPPER.ALT, one
// user, a headless screen with distinct colours) with a message file whose texts name their
// numbers, so that a test reads at row 22 which question was asked. Helpers build the files these
// windows read: HELP.SYS pages, and keyed files with a second key, such as P3.DAT, whose key 1 is
// the prefix, the description and key 0 again. The layer's create_file makes one-key files, so
// such a file is created and registered by create_file first and then made again, with both keys,
// by the record manager's Create.
//
// snap() queues an action that copies the screen when the script reaches it (the moment a
// routine waits for its next key), for a test to read afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/recmgr.h"
#include "screen/windows/help_pages.h"
#include "screen/output/wait_key.h"
#include "store/record_manager.h"
#include "tests/screen/output/output_fixture.h"

namespace windows_test {

using terminal::Key;
using Records = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

inline constexpr char kEsc = 27;

// A HELP.SYS record: identifier, previous and next page, then the page text (which gets its NUL
// unless terminated is false) and length bytes in all when length is not 0.
inline std::vector<std::uint8_t> help_record(std::string_view id, std::string_view previous, std::string_view next,
                                             std::string_view text, bool terminated = true, std::size_t length = 0) {
  std::vector<std::uint8_t> rec(screen::help_rec::kText, ' ');
  for (char c : text) rec.push_back(static_cast<std::uint8_t>(c));
  if (terminated) rec.push_back(0);
  if (length != 0) rec.resize(length, ' ');
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  bytes::set_text(rec, screen::help_rec::id, id);
  bytes::set_text(rec, screen::help_rec::previous, previous);
  bytes::set_text(rec, screen::help_rec::next, next);
  return rec;
}

// The position bytes of a page text: Esc, column, row.
inline std::string at(int column, int row) {
  return std::string{kEsc, static_cast<char>(column), static_cast<char>(row)};
}

// A P3.DAT code record: prefix, code (9 characters) and description (20 characters).
inline std::vector<std::uint8_t> code_record(char prefix, std::string_view code, std::string_view description) {
  std::vector<std::uint8_t> rec(32, ' ');
  bytes::put_u16(rec, 0, 32);
  rec[2] = static_cast<std::uint8_t>(prefix);
  bytes::set_text(rec, {3, 9}, code);
  bytes::set_text(rec, {12, 20}, description);
  return rec;
}

inline std::string code_key(char prefix, std::string_view code) {
  std::string key(1, prefix);
  key += code;
  key.resize(10, ' ');
  return key;
}

class WindowsFixture : public output_test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    make_messages({{0, "Press a key"},
                   {18, "M18 browse more"},
                   {19, "M19 more"},
                   {20, "M20 end"},
                   {21, "M21 none"},
                   {30, "M30 memory"},
                   {35, "M35 previous"},
                   {36, "M36 next"},
                   {37, "M37 both"},
                   {73, "M73 last"}});
  }

  screen_test::ScriptedKeys& keys() { return kit().keys; }

  void make_help(const Records& pages) {
    make_file("HELP.SYS", 6, 2000, screen::help_rec::kText, pages);
  }

  // A file with key 0 (key_length characters after the length word) and key 1 of the segments
  // (position counted from 1, length); both keys compare letters as upper case.
  void make_two_key_file(std::string_view path, int record_length, int key_length,
                         const std::vector<std::pair<int, int>>& key1, const Records& records) {
    create(path, key_length, record_length, record_length);
    recmgr::FileSpec spec;
    spec.record_length = static_cast<std::uint16_t>(record_length);
    spec.page_size = 1024;
    recmgr::KeyDef key0;
    key0.segments.push_back({3, static_cast<std::uint16_t>(key_length), recmgr::kKeyAltCollating, 0, 0});
    recmgr::KeyDef second;
    for (const auto& [position, length] : key1)
      second.segments.push_back({static_cast<std::uint16_t>(position), static_cast<std::uint16_t>(length),
                                 recmgr::kKeyAltCollating | recmgr::kKeyModifiable, 0, 0});
    spec.keys = {key0, second};
    recmgr::AltSequence alt;
    const auto image = store_test::upper_alt_image();
    std::copy_n(image.begin() + 1, 8, alt.name.begin());
    std::copy_n(image.begin() + 9, 256, alt.map.begin());
    spec.alt = alt;
    std::vector<std::uint8_t> form = recmgr::encode_file_spec(spec);
    std::vector<std::uint8_t> name = store::path_key(path);
    recmgr::PositionBlock pos{};
    std::uint16_t length = static_cast<std::uint16_t>(form.size());
    ASSERT_EQ(store::record_manager_call(recmgr::kCreate, pos, form, length, name, 0), 0) << path;

    int file = 0;
    ASSERT_EQ(store::open_file(file, path, recmgr::kOpenNormal), 0) << path;
    for (const auto& [key, rec] : records) ASSERT_EQ(store::write_record(file, key, rec), 0) << key;
    ASSERT_EQ(store::close_file(file), 0);
  }

  // P3.DAT holding the codes of one table each: key 1 is prefix (1), description (20), key 0 (10).
  void make_code_table(const std::vector<std::vector<std::uint8_t>>& codes) {
    Records records;
    for (const auto& rec : codes) records.emplace_back(std::string(bytes::raw_text(rec, {2, 10})), rec);
    make_two_key_file("P3.DAT", 32, 10, {{3, 1}, {13, 20}, {3, 10}}, records);
  }

  // A key pressed once the routine waits for it: a pause comes first, so that the key is not
  // waiting while a list page is still filling (which would stop the page).
  void press(Key key) {
    keys().push_action([] {});
    keys().push(key);
  }

  // Every cell's character and attribute as in before, but for the clock, which runs while a
  // routine waits and is not part of what a window puts back.
  void expect_screen(const terminal::Screen& before) {
    for (int r = 0; r < terminal::kScreenRows; ++r)
      for (int col = 0; col < terminal::kScreenColumns; ++col) {
        if (r == screen::kClockRow && col >= screen::kClockColumn && col < screen::kClockColumn + 10) continue;
        ASSERT_EQ(kit().cells.cell(r, col), before.cell(r, col)) << "row " << r << " column " << col;
      }
  }

  // Copies the screen when the script gets here.
  void snap() {
    keys().push_action([this] { snaps_.push_back(kit().cells); });
  }
  // Row r of snapshot n, trailing blanks removed.
  std::string snap_row(std::size_t n, int r) const {
    std::string s = snaps_.at(n).text(r, 0, terminal::kScreenColumns);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string snap_text(std::size_t n, int r, int column, int width) const { return snaps_.at(n).text(r, column, width); }

  std::vector<terminal::Screen> snaps_;
};

}  // namespace windows_test
