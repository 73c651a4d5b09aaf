// The cell screen and its damage versions.
#include "platform/terminal/screen.h"

#include <algorithm>
#include <atomic>

namespace terminal {

namespace {

// Keeps a grid of character cells and records which rows changed. The drawing calls first cut
// their coordinates to the grid, then pass each remaining cell to store, which stamps its row with
// the next version. A display compares those stamps with the version it saw last, which means
// something only for the same screen id. Ids come from one atomic counter starting at 1, so a
// mirror's initial id of 0 belongs to no screen.
std::uint64_t next_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

bool on_screen(int row, int column) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

// Clamps a start and a length (either may be huge or negative) to [0, limit).
void clip_span(int start, int length, int limit, int& first, int& count) {
  // The sum is taken in long long because start + length can overflow int. Start -3, length 10,
  // limit 80 gives first 0, count 7; start 90, length 5 gives first 80, count 0.
  const long long lo = std::max<long long>(start, 0);
  const long long hi = std::min<long long>(static_cast<long long>(start) + std::max(length, 0), limit);
  first = static_cast<int>(std::min<long long>(lo, limit));
  count = static_cast<int>(std::max<long long>(hi - lo, 0));
}

}  // namespace

Screen::Screen() : id_(next_id()) {}

Screen::Screen(const Screen& other)
    : cells_(other.cells_), row_version_(other.row_version_), version_(other.version_),
      id_(next_id()), cursor_(other.cursor_) {}

Screen& Screen::operator=(const Screen& other) {
  if (this != &other) {
    cells_ = other.cells_;
    row_version_ = other.row_version_;
    version_ = other.version_;
    cursor_ = other.cursor_;
    // The copied version may equal or fall below one a display has already seen, so only a new id
    // makes it compare every row. Self-assignment changes no cell and keeps the id.
    id_ = next_id();
  }
  return *this;
}

Rect Screen::clip(Rect rect) {
  Rect r;
  clip_span(rect.row, rect.height, kScreenRows, r.row, r.height);
  clip_span(rect.column, rect.width, kScreenColumns, r.column, r.width);
  // A rectangle that misses the screen in one direction becomes all zero, so scroll needs to test
  // only the height.
  if (r.height == 0 || r.width == 0) return Rect{};
  return r;
}

void Screen::store(int row, int column, Cell cell) {
  Cell& current = at(row, column);
  if (current == cell) return;
  current = cell;
  row_version_[row] = ++version_;
}

int Screen::write_text(int row, int column, std::string_view text, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows) return 0;
  const long long start = column;
  // Text starting left of the screen loses its head: "HELLO" at column -2 gives first 0 and last
  // 3, writes "LLO" and returns 3. Cells that already held the same value count as written too.
  const long long first = std::max<long long>(start, 0);
  const long long last = std::min<long long>(start + static_cast<long long>(text.size()), kScreenColumns);
  int written = 0;
  for (long long c = first; c < last; ++c, ++written)
    store(row, static_cast<int>(c), Cell{text[static_cast<std::size_t>(c - start)], attr});
  return written;
}

void Screen::set_cell(int row, int column, Cell cell) {
  if (on_screen(row, column)) store(row, column, cell);
}

void Screen::fill(Rect rect, Cell cell) {
  const Rect r = clip(rect);
  for (int y = r.row; y < r.row + r.height; ++y)
    for (int x = r.column; x < r.column + r.width; ++x) store(y, x, cell);
}

void Screen::set_attr(Rect rect, std::uint8_t attr) {
  const Rect r = clip(rect);
  for (int y = r.row; y < r.row + r.height; ++y)
    for (int x = r.column; x < r.column + r.width; ++x) store(y, x, Cell{at(y, x).ch, attr});
}

void Screen::scroll(Rect rect, int lines, std::uint8_t attr) {
  const Rect r = clip(rect);
  if (r.height == 0 || lines == 0) return;
  const Cell blank{' ', attr};
  // Past this test the size of lines is below the height, so the row ranges below stay inside the
  // rectangle and negating lines cannot overflow.
  if (lines >= r.height || lines <= -r.height) {
    fill(r, blank);
    return;
  }
  // Copy in the direction that never reads a row already overwritten.
  auto move_row = [&](int to, int from) {
    for (int x = r.column; x < r.column + r.width; ++x) store(to, x, at(from, x));
  };
  if (lines > 0) {
    for (int y = r.row; y < r.row + r.height - lines; ++y) move_row(y, y + lines);
    fill({r.row + r.height - lines, r.column, lines, r.width}, blank);
  } else {
    const int down = -lines;
    for (int y = r.row + r.height - 1; y >= r.row + down; --y) move_row(y, y - down);
    fill({r.row, r.column, down, r.width}, blank);
  }
}

Cell Screen::cell(int row, int column) const {
  return on_screen(row, column) ? cells_[row * kScreenColumns + column] : Cell{};
}

std::string Screen::text(int row, int column, int width) const {
  const Rect r = clip({row, column, 1, width});
  std::string out;
  // Indexing with the unclipped row is sound because a row off the screen gives a zero width, and
  // the loop does not run.
  for (int x = r.column; x < r.column + r.width; ++x) out += cells_[row * kScreenColumns + x].ch;
  return out;
}

std::span<const Cell> Screen::row_cells(int row) const {
  return std::span<const Cell>(cells_).subspan(static_cast<std::size_t>(row) * kScreenColumns,
                                               kScreenColumns);
}

CellBlock Screen::copy_block(Rect rect) const {
  // The block keeps the clipped rectangle, so its width matches the stored cells and paste_block
  // can work out each position from the index.
  CellBlock block{clip(rect), {}};
  const Rect& r = block.rect;
  block.cells.reserve(static_cast<std::size_t>(r.height) * r.width);
  for (int y = r.row; y < r.row + r.height; ++y)
    for (int x = r.column; x < r.column + r.width; ++x) block.cells.push_back(cell(y, x));
  return block;
}

void Screen::paste_block(const CellBlock& block) {
  const Rect& b = block.rect;
  if (b.height <= 0 || b.width <= 0) return;
  const std::size_t width = static_cast<std::size_t>(b.width);
  // With width 10, cell 23 lands 2 rows down and 3 columns in. The early return above keeps the
  // divisor from being zero, and cells beyond the height are ignored.
  for (std::size_t i = 0; i < block.cells.size() && i / width < static_cast<std::size_t>(b.height); ++i) {
    const long long y = static_cast<long long>(b.row) + static_cast<long long>(i / width);
    const long long x = static_cast<long long>(b.column) + static_cast<long long>(i % width);
    if (y >= 0 && y < kScreenRows && x >= 0 && x < kScreenColumns)
      store(static_cast<int>(y), static_cast<int>(x), block.cells[i]);
  }
}

void Screen::set_cursor(int row, int column) {
  // Cursor changes touch neither version_ nor a row stamp.
  cursor_.row = std::clamp(row, 0, kScreenRows - 1);
  cursor_.column = std::clamp(column, 0, kScreenColumns - 1);
}

bool Screen::row_changed_since(int row, std::uint64_t version) const {
  // The comparison is strict: a row stamped 8 has changed for a display that saw version 7, but
  // not for one that saw 8.
  return row >= 0 && row < kScreenRows && row_version_[row] > version;
}

}  // namespace terminal
