// The function-key line; see function_key_line.h.
#include "screen/output/function_key_line.h"

#include "screen/output/checked_format.h"
#include "screen/output/screen_context.h"

namespace screen {
namespace {
// Draws the key entries straight onto the context's cells: the line routine goes through the ten
// indexes and hands each to the single-entry routine, which works out the position, writes the
// number and puts the label right behind it. No state is kept between calls, so one entry can be
// redrawn alone.
constexpr int kFirstRow = 22;
constexpr int kPerRow = 5;
constexpr int kEntryWidth = 15;
constexpr int kFirstColumn = 2;
}  // namespace

void draw_function_key(int index, std::string_view label, bool selected) {
  if (index < 0 || index >= kFunctionKeyCount) return;
  Context& c = ui();
  const int row = kFirstRow + index / kPerRow;
  // Index 7 gives row 22 + 7 / 5 = 23 and column 15 x 2 + 2 = 32.
  const int column = kEntryWidth * (index % kPerRow) + kFirstColumn;
  const std::uint8_t frame = c.colours.on_fill(c.colours.frame);
  const std::string number = "F" + std::to_string(index + 1);
  const int written = c.cells->write_text(row, column, number, frame);
  // A label is text from a form record; it is padded and cut, never interpreted.
  const std::string shown = format_message(" %-12.12s", {label});
  c.cells->write_text(row, column + written, shown, selected ? c.colours.on_fill(c.colours.highlight) : frame);
}

void draw_function_key_line(std::span<const std::string_view> labels, int selected) {
  for (int i = 0; i < kFunctionKeyCount; ++i) {
    // Past the end of labels an empty view is padded to blanks, which overwrite an older label.
    std::string_view label = i < static_cast<int>(labels.size()) ? labels[i] : std::string_view();
    draw_function_key(i, label, i == selected);
  }
}

}  // namespace screen
