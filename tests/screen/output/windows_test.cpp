// Framed windows, the function-key line and saved regions on the headless screen.
#include "screen/output/windows.h"

#include <array>
#include <string>

#include "screen/output/function_key_line.h"
#include "screen/output/regions.h"
#include <gtest/gtest.h>

#include "screen_test_kit.h"

namespace {

using screen_test::ScreenTestKit;

// Fills the screen with a pattern, so that a test sees which cells a routine wrote.
void fill_pattern(ScreenTestKit& kit) { kit.cells.fill(terminal::Screen::whole(), {'z', 0x70}); }

// Expects n to be zero or more: a negative n would turn into a huge size in the cast.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The rectangle is row, column, height and width of the inside. The frame adds one row above and
// below and two columns on each side, so 3 by 20 at row 5, column 10 becomes 5 by 24 at row 4,
// column 8.
TEST(WindowsTest, BlockWindowClearsItsAreaAndDrawsHalfBlocksWithACentredTitle) {
  ScreenTestKit kit;
  fill_pattern(kit);
  screen::block_window({5, 10, 3, 20}, "Notes   ");
  const auto& colours = kit.colours();
  const std::uint8_t frame = colours.on_fill(colours.normal);

  // The area is columns 8 to 31 and rows 4 to 8: 24 wide, 5 high.
  EXPECT_EQ(kit.text(4, 8, 24), repeat('\xDC', 9) + "Notes " + repeat('\xDC', 9));
  EXPECT_EQ(kit.text(8, 8, 24), repeat('\xDF', 24));
  for (int row = 5; row <= 7; ++row) {
    EXPECT_EQ(kit.ch(row, 8), '\xDD');
    EXPECT_EQ(kit.ch(row, 31), '\xDE');
    // The cleared part is 22 wide, not 20: it includes a blank margin column on each side between
    // the text area and the frame.
    EXPECT_EQ(kit.text(row, 9, 22), repeat(' ', 22));
    EXPECT_TRUE(kit.attr_run(row, 9, 22, colours.fill()));
  }
  EXPECT_TRUE(kit.attr_run(4, 8, 24, frame));
  EXPECT_TRUE(kit.attr_run(8, 8, 24, frame));
  // Nothing outside the area.
  EXPECT_EQ(kit.ch(4, 7), 'z');
  // With the lines around it, this probes one cell just beyond each of the four sides, where the
  // pattern must have survived.
  EXPECT_EQ(kit.ch(4, 32), 'z');
  EXPECT_EQ(kit.ch(3, 8), 'z');
  EXPECT_EQ(kit.ch(9, 31), 'z');
}

TEST(WindowsTest, TitlesAreCutToFifteenAndAnEmptyTitleLeavesTheEdgeWhole) {
  ScreenTestKit kit;
  screen::block_window({5, 10, 1, 30}, "A title that is far too long");
  // The literal is split after the first escape because the A that follows is a hex digit and
  // would be read as part of it. The cut leaves the 15 characters "A title that is", followed by
  // one blank.
  EXPECT_NE(kit.row(4).find("\xDC" "A title that is \xDC"), std::string::npos) << kit.row(4);
  screen::block_window({10, 10, 1, 30}, "");
  EXPECT_EQ(kit.text(9, 8, 34), repeat('\xDC', 34));
}

TEST(WindowsTest, LineWindowUsesSingleLinesInTheFrameAttributeAndGrowsForItsTitle) {
  ScreenTestKit kit;
  fill_pattern(kit);
  // Width 4 is too narrow for "Telephone" (9): the width becomes 13, the area 17 wide.
  screen::line_window({5, 10, 2, 4}, "Telephone");
  const std::uint8_t frame = kit.colours().on_fill(kit.colours().frame);
  // The top edge has 15 cells between its corners. The title and its blank take 10, and of the 5
  // left, 2 go before it and 3 after: the odd one falls on the right.
  EXPECT_EQ(kit.text(4, 8, 17), "\xDA\xC4\xC4" "Telephone \xC4\xC4\xC4\xBF");
  EXPECT_EQ(kit.text(5, 8, 17), "\xB3" + repeat(' ', 15) + "\xB3");
  EXPECT_EQ(kit.text(7, 8, 17), "\xC0" + repeat('\xC4', 15) + "\xD9");
  EXPECT_TRUE(kit.attr_run(4, 8, 17, frame));
  EXPECT_TRUE(kit.attr_run(7, 8, 17, frame));
  // Column 25 is the first one right of the grown area, columns 8 to 24.
  EXPECT_EQ(kit.ch(4, 25), 'z');
}

TEST(WindowsTest, WindowsAtTheScreenEdgeAreClipped) {
  ScreenTestKit kit;
  screen::line_window({0, 0, 30, 90}, "Edge");
  // Drawn over the first window. Its top edge is row 23 and its left edge column 76, while its
  // bottom and right sides would lie beyond the screen.
  screen::block_window({24, 78, 5, 10}, "Corner");
  EXPECT_EQ(kit.ch(23, 76), '\xDC');
  EXPECT_EQ(kit.ch(24, 76), '\xDD');
  EXPECT_EQ(kit.ch(1, 0), ' ');  // left edge at column -2: off the screen
}

TEST(FunctionKeyLineTest, TenEntriesFiveARowWithTheSelectedOneHighlighted) {
  ScreenTestKit kit;
  fill_pattern(kit);
  const std::array<std::string_view, 10> labels = {"Help",   "Add",  "Copy",  "Delete", "Find",
                                                   "Modify", "List", "Print", "Dial",   "Save the record now"};
  // The selected index counts from 0, so 3 is F4.
  screen::draw_function_key_line(labels, 3);
  const auto& colours = kit.colours();
  const std::uint8_t frame = colours.on_fill(colours.frame);
  const std::uint8_t highlight = colours.on_fill(colours.highlight);

  EXPECT_EQ(kit.text(22, 2, 15), "F1 Help        ");
  // Entries start 15 columns apart from column 2, so the fourth of a row stands at 2 + 3 * 15 =
  // 47.
  EXPECT_EQ(kit.text(22, 47, 15), "F4 Delete      ");
  EXPECT_EQ(kit.text(23, 2, 15), "F6 Modify      ");
  // Labels are cut to 12 characters. F10 is one cell wider than the others because its key name
  // has three characters.
  EXPECT_EQ(kit.text(23, 62, 16), "F10 Save the rec");
  EXPECT_TRUE(kit.attr_run(22, 2, 15, frame));
  EXPECT_TRUE(kit.attr_run(22, 47, 2, frame));
  // The highlight starts at the blank after the key name and covers the whole label field, 1 + 12
  // cells; "F4" itself keeps the frame attribute.
  EXPECT_TRUE(kit.attr_run(22, 49, 13, highlight));
  EXPECT_TRUE(kit.attr_run(23, 62, 16, frame));
  // Only the entries' cells are written.
  EXPECT_EQ(kit.text(22, 0, 2), "zz");
  EXPECT_EQ(kit.text(23, 78, 2), "zz");
}

TEST(FunctionKeyLineTest, MissingLabelsShowBlankAndBadIndexesDrawNothing) {
  ScreenTestKit kit;
  // The second label looks like a printf format and must come out as plain text. The other eight
  // entries have no label.
  const std::array<std::string_view, 2> labels = {"Help", "%s%n"};
  screen::draw_function_key_line(labels);
  EXPECT_EQ(kit.text(22, 17, 15), "F2 %s%n        ");
  EXPECT_EQ(kit.text(23, 62, 16), "F10             ");
  fill_pattern(kit);
  // 10 and -1 lie just outside the valid indexes 0 to 9.
  screen::draw_function_key(10, "Nothing", false);
  screen::draw_function_key(-1, "Nothing", true);
  EXPECT_EQ(kit.row(22), repeat('z', 80));
  EXPECT_EQ(kit.row(23), repeat('z', 80));
}

TEST(RegionsTest, ARestoredRegionPutsBackExactlyWhatWasSaved) {
  ScreenTestKit kit;
  for (int row = 0; row < terminal::kScreenRows; ++row)
    for (int col = 0; col < terminal::kScreenColumns; ++col)
      kit.cells.set_cell(row, col, {static_cast<char>('A' + (row + col) % 26), static_cast<std::uint8_t>(row * 3 + col)});
  // A full copy of the screen, to compare cell by cell after the restore.
  const terminal::Screen before = kit.cells;

  screen::SavedRegion region;
  // Clipped to the screen, 25 - 20 = 5 rows and 80 - 70 = 10 columns are left.
  ASSERT_EQ(screen::save_region({20, 70, 10, 20}, region), 0);  // runs off the bottom and the right
  EXPECT_TRUE(region.held());
  EXPECT_EQ(region.rect(), (terminal::Rect{20, 70, 5, 10}));
  kit.cells.clear_all(0x00);
  screen::restore_region(region);
  EXPECT_FALSE(region.held());
  for (int row = 0; row < terminal::kScreenRows; ++row)
    for (int col = 0; col < terminal::kScreenColumns; ++col) {
      const bool inside = row >= 20 && col >= 70;
      // Checks both directions: cells inside must be back, and cells outside must still differ
      // from the old screen, so a restore that writes too much fails as well.
      ASSERT_EQ(kit.cells.cell(row, col) == before.cell(row, col), inside) << row << "," << col;
    }
  // A second restore of the emptied region changes nothing.
  const std::uint64_t version = kit.cells.version();
  screen::restore_region(region);
  EXPECT_EQ(kit.cells.version(), version);
}

TEST(RegionsTest, ASaveWithoutMemoryAnswersOneAndHoldsNothing) {
  ScreenTestKit kit;
  kit.cells.write_text(0, 0, "before", 0x07);
  screen::SavedRegion region;
  // Makes just the next save fail as if memory had run out.
  screen::detail::fail_next_region_saves(1);
  EXPECT_EQ(screen::save_region({0, 0, 1, 80}, region), screen::kRegionNoMemory);
  EXPECT_FALSE(region.held());
  // The trailing blank makes it as long as "before", so no old letter remains and a wrongly
  // restored cell would show.
  kit.cells.write_text(0, 0, "after ", 0x07);
  screen::restore_region(region);
  EXPECT_EQ(kit.text(0, 0, 6), "after ");
  EXPECT_EQ(screen::save_region({0, 0, 1, 80}, region), 0);  // only the one save failed
}

}  // namespace
