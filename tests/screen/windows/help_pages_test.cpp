// Help pages: the lookup key, the page chain with PgUp and PgDn, the prompt under a page, the help
// area of plain and framed screens, damaged pages, and F1 on a form field.
#include "screen/windows/help_pages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "screen/editor/field_editor.h"
#include "screen/editor/form_record.h"
#include "screen/output/regions.h"
#include "screen/output/wait_key.h"
#include "windows_fixture.h"

namespace {

using namespace screen;
using windows_test::at;
using windows_test::help_record;
using windows_test::Key;

class HelpPagesTest : public windows_test::WindowsFixture {
 protected:
  // A screen with something in every cell, so that what help changes and puts back shows.
  void fill_screen() {
    for (int r = 0; r < terminal::kScreenRows; ++r)
      kit().cells.write_text(r, 0, std::string(terminal::kScreenColumns, static_cast<char>('a' + r % 26)), 0x1F);
  }
};

TEST(HelpKeyTest, IdentifiersArePaddedAndFieldPagesShared) {
  const struct {
    const char* id;
    const char* key;
  } cases[] = {
      {"FL-157", "FL-157"}, {"FLD#12", "FLD#??"}, {"FLD#", "FLD#??"}, {"FK-3", "FK-3  "},
      {"MN-0641", "MN-064"}, {"FLD-12", "FLD-12"}, {"fld#12", "fld#12"},
  };
  for (const auto& c : cases) EXPECT_EQ(help_key(c.id), c.key) << c.id;
}

TEST_F(HelpPagesTest, AFieldPageIsSharedByEveryFldIdentifier) {
  make_help({{"FLD#??", help_record("FLD#??", "", "", at(5, 6) + "All fields")}});
  fill_screen();
  const terminal::Screen before = kit().cells;

  // F1 on a form field whose help identifier is FLD#12.
  FieldSpec f;
  f.title = "Name";
  f.help_id = "FLD#12";
  f.row = 5;
  f.column = 10;
  f.length = 4;
  f.width = 4;
  FormWriter writer("HELPFM", "");
  writer.add_field(f);
  ASSERT_EQ(form_buffer().load(writer.record()), 0);
  std::array<std::uint8_t, 40> rec{};
  rec.fill(' ');
  RecordPointers records{};
  records[0] = rec;

  keys().push(terminal::kF1);
  snap();
  keys().push(terminal::kEsc);  // leaves the help
  snap();
  keys().push(terminal::kEnter);  // ends the field
  const FieldDescriptor field = form_buffer().field(0);
  EXPECT_EQ(edit_field(field, records, field.row(), field.column()), terminal::kEnter);
  form_buffer().clear();

  ASSERT_EQ(snaps_.size(), 2u);
  EXPECT_EQ(snap_text(0, 6, 5, 10), "All fields");
  EXPECT_EQ(snap_row(0, 22), "  M20 end");
  EXPECT_EQ(snap_row(0, 23), "  Press a key");
  // Back on the field, the screen is the one help was called over (the field drawn on it).
  EXPECT_EQ(snap_row(1, 6), before.text(6, 0, 80));
  EXPECT_EQ(snap_row(1, 22), before.text(22, 0, 80));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(HelpPagesTest, PgUpAndPgDnFollowTheChainAndOtherKeysLeave) {
  make_help({{"MN-001", help_record("MN-001", "", "MN-002", at(1, 4) + "Page one")},
             {"MN-002", help_record("MN-002", "MN-001", "MN-003", at(1, 4) + "Page two")},
             {"MN-003", help_record("MN-003", "MN-002", "", at(1, 4) + "Page three")}});
  fill_screen();
  const terminal::Screen before = kit().cells;

  // The last PgDn finds no next page and leaves.
  for (Key key : {terminal::kPgDn, terminal::kPgUp, terminal::kPgDn, terminal::kPgDn, terminal::kPgDn}) {
    snap();
    keys().push(key);
  }
  EXPECT_EQ(show_help("MN-001"), 1);
  EXPECT_EQ(keys().overruns(), 0);
  ASSERT_EQ(snaps_.size(), 5u);
  const struct {
    const char* text;
    const char* prompt;
  } expected[] = {{"Page one", "  M36 next"},
                  {"Page two", "  M37 both"},
                  {"Page one", "  M36 next"},
                  {"Page two", "  M37 both"},
                  {"Page three", "  M35 previous"}};
  for (std::size_t n = 0; n < snaps_.size(); ++n) {
    EXPECT_EQ(snap_text(n, 4, 0, 12), "e" + std::string(expected[n].text).append(11 - std::string(expected[n].text).size(), ' ')) << n;
    EXPECT_EQ(snap_row(n, 22), expected[n].prompt) << n;
  }
  expect_screen(before);
}

TEST_F(HelpPagesTest, PgUpOnTheFirstPageLeaves) {
  make_help({{"MN-001", help_record("MN-001", "", "MN-002", at(1, 4) + "Page one")},
             {"MN-002", help_record("MN-002", "MN-001", "", at(1, 4) + "Page two")}});
  fill_screen();
  const terminal::Screen before = kit().cells;
  for (Key key : {terminal::kPgDn, terminal::kPgUp, terminal::kPgUp}) {
    snap();
    keys().push(key);
  }
  keys().push(Key{'x'});  // never read: the last PgUp has left
  EXPECT_EQ(show_help("MN-001"), 1);
  ASSERT_EQ(snaps_.size(), 3u);
  EXPECT_EQ(snap_text(0, 4, 1, 8), "Page one");
  EXPECT_EQ(snap_text(1, 4, 1, 8), "Page two");
  EXPECT_EQ(snap_text(2, 4, 1, 8), "Page one");
  EXPECT_EQ(keys().pending(), 1u);
  expect_screen(before);
}

TEST_F(HelpPagesTest, AMissingPageEndsTheHelpWithTheScreenAsItWas) {
  make_help({{"MN-001", help_record("MN-001", "", "MN-404", at(1, 4) + "Page one")}});
  fill_screen();
  const terminal::Screen before = kit().cells;
  keys().push(terminal::kPgDn);
  EXPECT_EQ(show_help("MN-001"), 0);
  expect_screen(before);
  EXPECT_EQ(show_help("NO-SUCH"), 0);
  EXPECT_EQ(kit().text(10, 0, 80), before.text(10, 0, 80));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(HelpPagesTest, NothingIsShownWithoutAnIdentifierAHelpFileOrMemory) {
  fill_screen();
  const terminal::Screen before = kit().cells;
  EXPECT_EQ(show_help("      "), 0);
  EXPECT_EQ(show_help(""), 0);
  EXPECT_EQ(show_help("FL-157"), 0);  // no HELP.SYS yet
  EXPECT_EQ(keys().reads(), 0);

  make_help({{"FL-157", help_record("FL-157", "", "", at(1, 4) + "Text")}});
  detail::fail_next_region_saves(1);
  snap();
  keys().push(Key{'x'});
  EXPECT_EQ(show_help("FL-157"), 0);
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(snap_row(0, 22), "  M30 memory");
  EXPECT_EQ(snap_row(0, 4), std::string(80, 'e'));  // no page drawn
  expect_screen(before);
}

TEST_F(HelpPagesTest, AHelpFileTheCallerHasOpenStaysOpenAndOneOpenedHereIsClosed) {
  make_help({{"FL-157", help_record("FL-157", "", "", at(1, 4) + "Text")}});
  keys().push(terminal::kEsc);
  EXPECT_EQ(show_help("FL-157"), 1);
  int file = 0;
  ASSERT_EQ(store::open_file(file, "HELP.SYS", recmgr::kOpenReadOnly), 0) << "closed after use";
  keys().push(terminal::kEsc);
  EXPECT_EQ(show_help("FL-157"), 1);
  EXPECT_NE(store::file_block(file), nullptr);
  EXPECT_EQ(store::close_file(file), 0);
}

TEST_F(HelpPagesTest, TheHelpAreaIsLargerOnAFramedScreen) {
  make_help({{"FL-001", help_record("FL-001", "", "", at(2, 10) + "Text")}});
  const std::uint8_t fill = kit().colours().fill();
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed" : "plain");
    fill_screen();
    if (framed) kit().cells.set_cell(3, 0, {'\xB3', 0x1F});
    snap();
    keys().push(terminal::kEsc);
    EXPECT_EQ(show_help("FL-001"), 1);
    const std::size_t n = snaps_.size() - 1;
    const int first = framed ? 3 : 4;
    const int last = framed ? 21 : 20;
    for (int r = 0; r < terminal::kScreenRows; ++r) {
      const bool inside = r >= first && r <= last;
      // Column 0 and 79 stay; inside the area columns 1 to 78 are cleared (or hold the text).
      if (r >= 22 || r == kClockRow) continue;  // the prompt rows and the clock
      EXPECT_EQ(snaps_[n].cell(r, 0).ch, r == 3 && framed ? '\xB3' : static_cast<char>('a' + r % 26)) << r;
      EXPECT_EQ(snaps_[n].cell(r, 79).ch, static_cast<char>('a' + r % 26)) << r;
      if (r == 10) continue;
      if (inside) {
        EXPECT_EQ(snap_text(n, r, 1, 78), std::string(78, ' ')) << r;
        EXPECT_EQ(snaps_[n].cell(r, 40).attr, fill) << r;
      } else {
        EXPECT_EQ(snap_text(n, r, 1, 78), std::string(78, static_cast<char>('a' + r % 26))) << r;
      }
    }
    EXPECT_EQ(snap_text(n, 10, 0, 8), "k Text  ");
    EXPECT_EQ(snaps_[n].cell(10, 2).attr, kit().colours().on_fill(kit().colours().normal));
  }
}

TEST_F(HelpPagesTest, DamagedPagesAreDrawnAsFarAsTheyGoAndNeverPastTheirRecord) {
  // Without its position the text starts at the working area's top left; without its NUL it ends
  // with its record; a move cut short ends it, and so does a position off the screen; a record
  // too short for its chain identifiers has none.
  std::vector<std::uint8_t> short_record(10, ' ');
  bytes::put_u16(short_record, 0, 10);
  bytes::set_text(short_record, help_rec::id, "SHORT");
  make_help({{"NOPOS ", help_record("NOPOS", "", "", "Top left" + at(5, 7) + "moved")},
             {"NONUL ", help_record("NONUL", "", "", "Runs on", false)},
             {"CUT   ", help_record("CUT", "", "", at(3, 8) + "Cut" + std::string{27, 9}, false)},
             {"OFF   ", help_record("OFF", "", "", at(1, 12) + "Here" + at(200, 200) + "Gone")},
             {"SHORT ", short_record},
             {"EMPTY ", help_record("EMPTY", "", "", "")}});

  const struct {
    const char* id;
    int row, column;
    const char* text;
    const char* prompt;
  } cases[] = {
      {"NOPOS", 4, 1, "Top left", "  M20 end"}, {"NOPOS", 7, 5, "moved", "  M20 end"},
      {"NONUL", 4, 1, "Runs on ", "  M20 end"}, {"CUT", 8, 3, "Cut ", "  M20 end"},
      {"OFF", 12, 1, "Here", "  M20 end"},      {"SHORT", 4, 1, "        ", "  M20 end"},
      {"EMPTY", 4, 1, "        ", "  M20 end"},
  };
  for (const auto& c : cases) {
    snap();
    keys().push(terminal::kEsc);
    EXPECT_EQ(show_help(c.id), 1) << c.id;
    const std::size_t n = snaps_.size() - 1;
    EXPECT_EQ(snap_text(n, c.row, c.column, static_cast<int>(std::string_view(c.text).size())), c.text) << c.id;
    EXPECT_EQ(snap_row(n, 22), c.prompt) << c.id;
    EXPECT_EQ(snap_text(n, 4, 9, 1), " ") << c.id << ": nothing written after the text";
  }
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(HelpPagesTest, RandomPagesNeverWriteOutsideTheScreenAndAlwaysPutItBack) {
  // Texts of random bytes, a good share of them position marks with any column and row, in
  // records of any length, with and without their NUL.
  std::mt19937 random(20261222);
  windows_test::Records pages;
  for (int n = 0; n < 60; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) {
      const unsigned r = random() % 8;
      text.push_back(r == 0 ? '\x1b' : static_cast<char>(random() % 256));
    }
    const std::string id = "RN-" + std::to_string(100 + n);
    pages.emplace_back(id, help_record(id, "", "", text, random() % 2 == 0));
  }
  make_help(pages);
  fill_screen();
  const terminal::Screen before = kit().cells;
  for (const auto& [id, rec] : pages) {
    keys().push(terminal::kEsc);
    EXPECT_EQ(show_help(id), 1) << id;
    expect_screen(before);
  }
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace
