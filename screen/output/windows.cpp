// Framed windows; see windows.h.
#include "screen/output/windows.h"

#include <algorithm>
#include <string>

#include "platform/bytes/text.h"
#include "screen/output/screen_context.h"

namespace screen {
namespace {

// Draws framed windows from a table of eight frame characters. Both public routines prepare the
// title and the attribute, then share one drawing routine, which extends the inside to the full
// window area, clears it and sets corners, edges and title. The title comes last because it
// overwrites part of the top edge.
struct FrameChars {
  char top_left, top, top_right;
  char left, right;
  char bottom_left, bottom, bottom_right;
};

constexpr FrameChars kHalfBlocks{'\xDC', '\xDC', '\xDC', '\xDD', '\xDE', '\xDF', '\xDF', '\xDF'};
constexpr FrameChars kSingleLines{'\xDA', '\xC4', '\xBF', '\xB3', '\xB3', '\xC0', '\xC4', '\xD9'};

// The title as it stands in the top edge: at most 15 characters, trailing blanks removed, one
// blank after it; nothing for an empty title.
std::string edge_title(std::string_view title) {
  // The cut comes before the trim, so a blank left at the end by the cut goes too.
  const std::string shown = bytes::trimmed(title.substr(0, std::min(title.size(), kMaxWindowTitle)));
  if (shown.empty()) return {};
  return shown + ' ';
}

void draw_window(const terminal::Rect& inside, const std::string& title, const FrameChars& f, std::uint8_t attr) {
  Context& c = ui();
  terminal::Screen& s = *c.cells;
  const terminal::Rect area = window_area(inside);
  s.clear(area, c.colours.fill());
  if (area.width < 2 || area.height < 2) return;

  const int left = area.column;
  // Last column, inclusive: an inside at column 10, width 20, has its area at column 8, width 24,
  // so right is 8 + 24 - 1 = 31.
  const int right = area.column + area.width - 1;
  const int top = area.row;
  const int bottom = area.row + area.height - 1;
  s.set_cell(top, left, {f.top_left, attr});
  s.set_cell(top, right, {f.top_right, attr});
  s.set_cell(bottom, left, {f.bottom_left, attr});
  s.set_cell(bottom, right, {f.bottom_right, attr});
  s.fill({top, left + 1, 1, area.width - 2}, {f.top, attr});
  s.fill({bottom, left + 1, 1, area.width - 2}, {f.bottom, attr});
  s.fill({top + 1, left, area.height - 2, 1}, {f.left, attr});
  s.fill({top + 1, right, area.height - 2, 1}, {f.right, attr});

  if (!title.empty()) {
    // The blank after the title counts in the centring: 6 letters and the blank in a width of 24
    // start (24 - 7) / 2 = 8 columns from the left.
    const int start = left + (area.width - static_cast<int>(title.size())) / 2;
    // A title wider than the window would start left of it; it is held at the left edge and runs
    // on past the right one.
    s.write_text(top, std::max(start, left), title, attr);
  }
}

}  // namespace

terminal::Rect window_area(const terminal::Rect& inside) {
  // Negative sizes count as zero, so the smallest area is 4 columns by 2 rows, just the frame.
  return {inside.row - 1, inside.column - 2, std::max(inside.height, 0) + 2, std::max(inside.width, 0) + 4};
}

void block_window(const terminal::Rect& inside, std::string_view title) {
  const Attributes& colours = ui().colours;
  draw_window(inside, edge_title(title), kHalfBlocks, colours.on_fill(colours.normal));
}

void line_window(const terminal::Rect& inside, std::string_view title) {
  const Attributes& colours = ui().colours;
  const std::string shown = edge_title(title);
  // The title's own length, without the blank that follows it in the edge.
  const int title_length = shown.empty() ? 0 : static_cast<int>(shown.size()) - 1;
  terminal::Rect framed = inside;
  // A 15-character title on a width of 10 gives an inside of 19, while one of exactly the inside's
  // width changes nothing.
  if (title_length > framed.width) framed.width = title_length + 4;
  draw_window(framed, shown, kSingleLines, colours.on_fill(colours.frame));
}

}  // namespace screen
