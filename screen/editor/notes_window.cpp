// The notes window: a multi-line text of type 16 edited in a window over the form.
//
// The window is a line_window at row 4 with one line for each line of the text, as wide as the
// text (the larger of the descriptor's length and stored width), at column 3, or 2 for a text of
// 76 columns, titled by the descriptor's title. The function-key line offers only F10 "Exit";
// F2, Esc and F10 all leave the window as Enter does, so the form moves on to the next field,
// and every other key that ends the multi-line editor is answered as it is. Afterwards the
// form shows the text's first line at the field's place. A text that does not lie wholly inside
// its record is not edited: edit_field says so, and Esc is answered.
#include <algorithm>

#include "screen/editor/entry_windows.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_window.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"

namespace screen {
namespace {
constexpr int kWindowRow = 4;
constexpr int kWindowColumn = 3;
constexpr int kFullWidth = 76;  // a text this wide starts a column further left
constexpr char kExitLabel[] = "Exit        ";
}  // namespace

terminal::Key notes_window(const FieldDescriptor& field, const RecordPointers& records, int row, int column) {
  const bytes::Bytes text = form_value(field, records);
  if (text.empty()) return edit_field(field, records, row, column);

  FormWindow window;
  window.set_label(10, kExitLabel);
  const int width = stored_width(field);
  const int lines = std::max(field.lines(), 1);
  const int left = width == kFullWidth ? kWindowColumn - 1 : kWindowColumn;
  if (!window.open({kWindowRow, left, lines, width}, field.title())) return terminal::kEnter;

  Context& c = ui();
  for (int n = 0; n < lines; ++n)
    c.cells->write_text(kWindowRow + n, left, value_line(field, text, n), c.colours.highlight);
  window.show_keys();
  terminal::Key key = edit_lines(text, {kWindowRow, left, lines, width});
  if (key == terminal::kF2 || key == terminal::kEsc || key == terminal::kF10) key = terminal::kEnter;

  window.close();
  if (!field.hidden()) detail::draw_value(row, column, value_text(field, text, c.national));
  return key;
}

}  // namespace screen
