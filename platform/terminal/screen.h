// The text screen: 25 rows of 80 cells, each a code page 437 character and a PC attribute.
//
// All drawing goes through one Screen; it knows nothing of the terminal. A display backend turns it
// into terminal output and, to send only what changed, asks which rows were touched since the version
// it last presented: every change of a cell's value stamps its row with a new version number, so
// damage is exact (rewriting a cell with the value it has is no change) and no one has to clear it.
// Each Screen has an identity of its own, so a display that is shown another Screen compares all of
// it instead of trusting version numbers that belong to a different object.
//
// Rows and columns count from 0. Every operation clips at the edges: text that runs off the screen
// is cut, rectangles are intersected with the screen, and nothing is written out of bounds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// The attribute of a blank screen: light grey on black.
inline constexpr std::uint8_t kDefaultAttr = 0x07;

struct Cell {
  char ch = ' ';  // a code page 437 byte
  std::uint8_t attr = kDefaultAttr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Rect {
  int row = 0;
  int column = 0;
  int height = 0;
  int width = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Cells copied out of a screen: rect lies inside the screen and cells holds its cells row by row.
struct CellBlock {
  Rect rect;
  std::vector<Cell> cells;
};

enum class CursorShape : std::uint8_t { kUnderline, kBlock };

struct Cursor {
  int row = 0;
  int column = 0;
  CursorShape shape = CursorShape::kUnderline;
  bool visible = true;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Screen {
 public:
  Screen();
  // A copy has the same cells and a new identity.
  Screen(const Screen& other);
  Screen& operator=(const Screen& other);

  // Writes text from (row, column) on, one cell per byte; returns the number of cells written
  // inside the screen.
  int write_text(int row, int column, std::string_view text, std::uint8_t attr);
  void set_cell(int row, int column, Cell cell);
  // Fills the rectangle with one cell; clear fills it with blanks in attr.
  void fill(Rect rect, Cell cell);
  void clear(Rect rect, std::uint8_t attr) { fill(rect, Cell{' ', attr}); }
  void clear_all(std::uint8_t attr) { clear(whole(), attr); }
  // Gives every cell of the rectangle attr and keeps its character.
  void set_attr(Rect rect, std::uint8_t attr);
  // Moves the rectangle's contents up by lines (down when negative); the rows that open up are
  // cleared in attr. Moving by the height or more clears the whole rectangle.
  void scroll(Rect rect, int lines, std::uint8_t attr);

  // A cell outside the screen reads as a default blank.
  Cell cell(int row, int column) const;
  // The characters of up to width cells from (row, column), clipped to the screen.
  std::string text(int row, int column, int width) const;
  std::span<const Cell> row_cells(int row) const;  // row must be on the screen

  CellBlock copy_block(Rect rect) const;
  // Puts the cells back where they came from (clipped again; missing cells leave the screen as is).
  void paste_block(const CellBlock& block);

  // The cursor is kept on the screen: a position outside is moved to the nearest cell.
  void set_cursor(int row, int column);
  void set_cursor_shape(CursorShape shape) { cursor_.shape = shape; }
  void set_cursor_visible(bool visible) { cursor_.visible = visible; }
  const Cursor& cursor() const { return cursor_; }

  // Damage: the version grows with every change of a cell; a row remembers the version of its last
  // change.
  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }
  bool row_changed_since(int row, std::uint64_t version) const;

  static constexpr Rect whole() { return {0, 0, kScreenRows, kScreenColumns}; }
  // The part of rect that lies on the screen; all zero when none does.
  static Rect clip(Rect rect);

 private:
  Cell& at(int row, int column) { return cells_[row * kScreenColumns + column]; }
  void store(int row, int column, Cell cell);

  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  std::array<std::uint64_t, kScreenRows> row_version_{};
  std::uint64_t version_ = 0;
  std::uint64_t id_;
  Cursor cursor_;
};

}  // namespace terminal
