// Drawing the menu bar and the pull-down boxes, and moving the highlight.
//
// The bar shows each item as " %s " of its text without trailing blanks, one after the other from
// column 2 of row 2. A box is a single-line window of 30 columns whose top edge is the box's row;
// its items stand one a line below it as " %30.30s " from the box's column - 1, and a shadow (the
// column to the right and the row below) is drawn by changing attributes only. The highlighted
// item is in reverse video, the others in the frame colour.
#include <algorithm>

#include "core/menus/menu_state.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"

namespace core {
namespace {

constexpr int kTopBoxRow = 3;
constexpr int kRegionWidth = 35;
constexpr int kRegionHeight = 20;
constexpr int kRightEdge = 78;

std::uint8_t frame_attribute() { return screen::ui().colours.on_fill(screen::ui().colours.frame); }

// The bar text of an item: its text without trailing blanks, between two blanks.
std::string bar_text(bytes::ConstBytes item) { return " " + item_text(item) + " "; }

// The column of a bar item's leading blank.
int bar_item_column(const MenuLevel& bar, int index) {
  int column = kBarColumn;
  for (int i = 0; i < index && i < bar.count; ++i) column += static_cast<int>(bar_text(bar.item(i)).size());
  return column;
}

// The 30 characters of an item's text as stored, NULs shown as blanks.
std::string box_text(bytes::ConstBytes item) {
  std::string text(bytes::raw_text(item, menu_item_rec::text));
  std::replace(text.begin(), text.end(), '\0', ' ');
  text.resize(kBoxWidth, ' ');
  return " " + text + " ";
}

// Where the box of level i stands, from the level above it.
void place_box(MenuState& m, int i) {
  MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
  const MenuLevel& above = m.levels[static_cast<std::size_t>(i - 1)];
  int column = (i == 1 ? bar_item_column(above, above.highlighted) : above.column) + 1;
  if (column + kBoxWidth + 2 > kRightEdge) column = kRightmostBoxColumn;
  int row = kTopBoxRow;
  if (i > 1 && above.name != kMoreCodesMenu) row = above.row + (above.highlighted - above.first_shown) + 2;
  // A box always shows at least one line above the last item row.
  level.column = column;
  level.row = std::min(row, kLastItemRow - 1);
  // The highlight must be among the lines shown.
  const int lines = box_lines(level);
  level.first_shown = std::clamp(level.first_shown, std::max(0, level.highlighted - lines + 1), level.highlighted);
}

void draw_shadow(const MenuLevel& level, int lines) {
  screen::Context& ui = screen::ui();
  const std::uint8_t shadow = ui.colours.background != 0 ? 0x07 : 0x70;
  const int bottom = level.row + lines + 2;
  ui.cells->set_attr({level.row + 1, level.column + kBoxWidth + 2, lines + 2, 1}, shadow);
  ui.cells->set_attr({bottom, level.column - 1, 1, kBoxWidth + 3}, shadow);
}

void draw_box_items(MenuState& m, int i) {
  const MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
  const int lines = box_lines(level);
  for (int k = level.first_shown; k < level.first_shown + lines && k < level.count; ++k)
    draw_item(m, i, k, k == level.highlighted);
}

}  // namespace

std::uint8_t reverse_attribute() {
  const screen::Attributes& c = screen::ui().colours;
  if (c.background == 7) return 0x07;
  return static_cast<std::uint8_t>(0x70 | (c.highlight & 0x0F));
}

int box_lines(const MenuLevel& level) {
  return std::max(1, std::min({level.count, kBoxLines, kLastItemRow - level.row}));
}

void draw_item(MenuState& m, int i, int item, bool highlighted) {
  const MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
  const bytes::ConstBytes it = level.item(item);
  if (it.empty()) return;
  const std::uint8_t attr = highlighted ? reverse_attribute() : frame_attribute();
  terminal::Screen& cells = *screen::ui().cells;
  if (i == 0) {
    cells.write_text(kBarRow, bar_item_column(level, item), bar_text(it), attr);
    return;
  }
  if (item < level.first_shown || item >= level.first_shown + box_lines(level)) return;
  cells.write_text(level.row + 1 + item - level.first_shown, level.column - 1, box_text(it), attr);
}

void draw_level(MenuState& m, int i) {
  MenuLevel& level = m.levels[static_cast<std::size_t>(i)];
  screen::Context& ui = screen::ui();
  if (i == 0) {
    // Up to the clock, so that a shorter bar leaves nothing of a longer one behind.
    ui.cells->clear({kBarRow, 1, 1, 66}, ui.colours.fill());
    for (int k = 0; k < level.count; ++k) draw_item(m, 0, k, k == level.highlighted);
    return;
  }
  place_box(m, i);
  const int lines = box_lines(level);
  // Without memory for the copy the box is drawn all the same; closing it then leaves it standing
  // until the screen is next redrawn.
  screen::save_region({level.row, level.column - 2, kRegionHeight, kRegionWidth}, level.region);
  screen::line_window({level.row + 1, level.column, lines, kBoxWidth}, "");
  draw_box_items(m, i);
  draw_shadow(level, lines);
}

void move_highlight(MenuState& m, int to) {
  MenuLevel& level = m.level();
  if (!level.open() || level.count == 0) return;
  to = std::clamp(to, 0, level.count - 1);
  const int from = level.highlighted;
  level.highlighted = to;
  if (m.current == 0) {
    draw_item(m, 0, from, false);
    draw_item(m, 0, to, true);
    return;
  }
  const int lines = box_lines(level);
  const int first = std::clamp(level.first_shown, std::max(0, to - lines + 1), to);
  if (first != level.first_shown) {
    // Scrolled: every line shows another item now.
    level.first_shown = first;
    draw_box_items(m, m.current);
    return;
  }
  draw_item(m, m.current, from, false);
  draw_item(m, m.current, to, true);
}

}  // namespace core
