/*
 * Tests the grid of character cells that programs draw on before a display shows it. Drawing calls
 * clip to the 25 by 80 area instead of failing, so much of the testing is done with positions and
 * sizes that hang over an edge or sit near the limits of int. Each real change also moves a
 * version number and marks its rows, which lets a reader find what changed since a version it
 * remembers.
 */
#include "platform/terminal/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace terminal {
namespace {

// Collects the rows in ascending order, so the result can be compared with a plain list. The
// second argument is a value taken earlier from version() of the same screen.
std::vector<int> changed_rows(const Screen& screen, std::uint64_t since) {
  std::vector<int> rows;
  for (int r = 0; r < kScreenRows; ++r)
    if (screen.row_changed_since(r, since)) rows.push_back(r);
  return rows;
}

TEST(Screen, StartsBlank) {
  const Screen screen;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) ASSERT_EQ(screen.cell(r, c), (Cell{' ', kDefaultAttr}));
}

TEST(Screen, TextIsClippedAtTheEdges) {
  struct Case {
    int row, column;
    std::string text;
    // Counts the characters that landed on the screen, not the length of the text.
    int written;
    int first_column;      // where the visible part starts
    std::string visible;   // what lands on the screen
  };
  // At column -2 "abcdef" loses "ab" and puts four characters at column 0. At column -5 a text of
  // 100 loses 5 on the left and 15 on the right, leaving 80. The INT_MAX and INT_MIN rows guard
  // the arithmetic: adding the length to the one or negating the other would overflow int.
  const Case cases[] = {
      {3, 10, "hello", 5, 10, "hello"},
      {0, 77, "abcdef", 3, 77, "abc"},
      {24, -2, "abcdef", 4, 0, "cdef"},
      {5, -10, "abc", 0, 0, ""},
      {5, 80, "abc", 0, 0, ""},
      {-1, 0, "abc", 0, 0, ""},
      {25, 0, "abc", 0, 0, ""},
      {7, INT_MAX, "abc", 0, 0, ""},
      {7, INT_MIN, std::string(100, 'x'), 0, 0, ""},
      {8, -5, std::string(100, 'y'), 80, 0, std::string(80, 'y')},
  };
  for (const Case& c : cases) {
    Screen screen;
    EXPECT_EQ(screen.write_text(c.row, c.column, c.text, 0x1F), c.written) << c.row << "," << c.column;
    if (!c.visible.empty()) {
      EXPECT_EQ(screen.text(c.row, c.first_column, static_cast<int>(c.visible.size())), c.visible);
      EXPECT_EQ(screen.cell(c.row, c.first_column).attr, 0x1F);
    }
  }
  Screen screen;
  // Reading outside the grid gives a default Cell, so callers need no bounds check of their own.
  EXPECT_EQ(screen.cell(-1, 0), Cell{});
  EXPECT_EQ(screen.cell(0, 80), Cell{});
  EXPECT_EQ(screen.text(0, 75, 100).size(), 5u);
}

TEST(Screen, RectanglesAreClipped) {
  // A Rect is row, column, height, width. Rows -2 to 2 leave 0 to 2, three of them; columns -3 to
  // 6 leave 0 to 6, seven of them.
  EXPECT_EQ(Screen::clip({-2, -3, 5, 10}), (Rect{0, 0, 3, 7}));
  EXPECT_EQ(Screen::clip({20, 75, 10, 10}), (Rect{20, 75, 5, 5}));
  EXPECT_EQ(Screen::clip({0, 0, INT_MAX, INT_MAX}), Screen::whole());
  // Nothing visible gives the all-zero Rect, not an empty one at the old position, so results can
  // be compared with Rect{}.
  EXPECT_EQ(Screen::clip({INT_MAX, 0, INT_MAX, 1}), (Rect{}));
  EXPECT_EQ(Screen::clip({3, 3, -1, 5}), (Rect{}));

  Screen screen;
  screen.fill({23, 78, 5, 5}, {'#', 0x4E});
  // Starts two columns before the filled area, so the two spaces show that the fill did not spread
  // to the left.
  EXPECT_EQ(screen.text(23, 76, 4), "  ##");
  EXPECT_EQ(screen.text(24, 76, 4), "  ##");
  EXPECT_EQ(screen.cell(22, 79).ch, ' ');
  // Only the colour changes; the '#' from the fill has to survive.
  screen.set_attr({23, 79, 1, 1}, 0x70);
  EXPECT_EQ(screen.cell(23, 79), (Cell{'#', 0x70}));
  screen.clear({23, 0, 2, INT_MAX}, 0x10);
  EXPECT_EQ(screen.cell(24, 79), (Cell{' ', 0x10}));
}

TEST(Screen, BlocksCopyOutAndBack) {
  Screen screen;
  // Row r is filled with the letter 'A' + r, so row 22 holds W and row 23 holds X, and a row that
  // comes back in the wrong place shows at once.
  for (int r = 0; r < kScreenRows; ++r) screen.write_text(r, 0, std::string(80, static_cast<char>('A' + r)), 0x07);
  const CellBlock saved = screen.copy_block({22, 0, 2, 80});
  EXPECT_EQ(saved.cells.size(), 160u);
  screen.clear({22, 0, 2, 80}, 0x00);
  EXPECT_EQ(screen.cell(22, 5).ch, ' ');
  // No position is passed: the block carries the clipped rectangle it was taken from.
  screen.paste_block(saved);
  EXPECT_EQ(screen.text(22, 0, 80), std::string(80, 'W'));
  EXPECT_EQ(screen.text(23, 0, 80), std::string(80, 'X'));

  // A block that hangs off the screen keeps only its visible part, and goes back there.
  const CellBlock edge = screen.copy_block({-1, 78, 3, 5});
  // Rows -1 to 1 leave 0 and 1, and columns 78 to 82 leave 78 and 79, so four cells are kept.
  EXPECT_EQ(edge.rect, (Rect{0, 78, 2, 2}));
  EXPECT_EQ(edge.cells.size(), 4u);
  screen.clear(Screen::whole(), 0x07);
  screen.paste_block(edge);
  EXPECT_EQ(screen.text(0, 78, 2), "AA");
  EXPECT_EQ(screen.text(1, 78, 2), "BB");

  // A damaged block (too few cells, or a rectangle off the screen) writes only what it can.
  CellBlock short_block{{5, 5, 2, 3}, {Cell{'x', 7}, Cell{'y', 7}}};
  // The rectangle asks for six cells and the block has two. They fill the first row from the left,
  // and the third column keeps its blank.
  screen.paste_block(short_block);
  EXPECT_EQ(screen.text(5, 5, 3), "xy ");
  CellBlock outside{{24, 79, 2, 2}, std::vector<Cell>(4, Cell{'z', 7})};
  screen.paste_block(outside);
  EXPECT_EQ(screen.cell(24, 79).ch, 'z');
}

TEST(Screen, Scrolls) {
  Screen screen;
  // Rows 4 to 8 hold the digits 4 to 8, so the text names the row it came from.
  for (int r = 4; r < 9; ++r) screen.write_text(r, 0, std::string(1, static_cast<char>('0' + r)), 0x07);
  // A positive count moves the rows up: 6, 7 and 8 land on rows 4 to 6, and the two rows freed at
  // the bottom are blanked in the given attribute. A negative count moves them down and frees rows
  // at the top.
  screen.scroll({4, 0, 5, 10}, 2, 0x10);
  EXPECT_EQ(screen.text(4, 0, 1) + screen.text(5, 0, 1) + screen.text(6, 0, 1), "678");
  EXPECT_EQ(screen.cell(7, 0), (Cell{' ', 0x10}));
  EXPECT_EQ(screen.cell(8, 0), (Cell{' ', 0x10}));
  screen.scroll({4, 0, 5, 10}, -1, 0x20);
  EXPECT_EQ(screen.cell(4, 0), (Cell{' ', 0x20}));
  EXPECT_EQ(screen.text(5, 0, 1) + screen.text(6, 0, 1) + screen.text(7, 0, 1), "678");
  // A count beyond the height of five blanks the whole rectangle, and row 9 below it must stay as
  // it was.
  screen.scroll({4, 0, 5, 10}, 99, 0x30);
  for (int r = 4; r < 9; ++r) EXPECT_EQ(screen.cell(r, 0), (Cell{' ', 0x30}));
  EXPECT_EQ(screen.cell(9, 0).attr, kDefaultAttr);
}

TEST(Screen, TracksDamagedRows) {
  Screen screen;
  const std::uint64_t start = screen.version();
  EXPECT_TRUE(changed_rows(screen, start).empty());

  screen.write_text(3, 10, "abc", 0x07);
  screen.fill({10, 0, 2, 5}, {'-', 0x07});
  screen.set_cell(24, 79, {'!', 0x07});
  EXPECT_EQ(changed_rows(screen, start), (std::vector<int>{3, 10, 11, 24}));

  // Writing what is already there, or outside the screen, changes nothing.
  const std::uint64_t after = screen.version();
  screen.write_text(3, 10, "abc", 0x07);
  screen.write_text(30, 0, "x", 0x07);
  screen.write_text(2, 80, "x", 0x07);
  screen.clear({15, 0, 3, 80}, kDefaultAttr);
  // Moving the cursor does not count as a change of cells, so the version alone does not show that
  // the cursor moved.
  screen.set_cursor(12, 40);
  EXPECT_EQ(screen.version(), after);
  EXPECT_TRUE(changed_rows(screen, after).empty());

  // A new attribute under the same character is a change too.
  screen.set_attr({3, 11, 1, 1}, 0x70);
  EXPECT_EQ(changed_rows(screen, after), (std::vector<int>{3}));

  // A copy has the same cells and an identity of its own.
  const Screen copy = screen;
  // Separate ids let a reader that remembers a version tell which of the two screens it belongs
  // to.
  EXPECT_NE(copy.id(), screen.id());
  EXPECT_EQ(copy.text(3, 10, 3), "abc");
}

TEST(Screen, CursorStaysOnTheScreen) {
  Screen screen;
  // Row and column are limited separately, each to its nearest edge: -5 becomes 0 and 100 becomes
  // 79.
  screen.set_cursor(-5, 100);
  EXPECT_EQ(screen.cursor().row, 0);
  EXPECT_EQ(screen.cursor().column, 79);
  screen.set_cursor(30, -1);
  EXPECT_EQ(screen.cursor().row, 24);
  EXPECT_EQ(screen.cursor().column, 0);
  screen.set_cursor_shape(CursorShape::kBlock);
  screen.set_cursor_visible(false);
  EXPECT_EQ(screen.cursor().shape, CursorShape::kBlock);
  EXPECT_FALSE(screen.cursor().visible);
}

}  // namespace
}  // namespace terminal
