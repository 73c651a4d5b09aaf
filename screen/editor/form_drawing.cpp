// Drawing the form in the form buffer; see form_drawing.h.
#include "screen/editor/form_drawing.h"

#include <array>
#include <string_view>

#include "screen/editor/field_value.h"
#include "screen/editor/form_record.h"
#include "screen/output/function_key_line.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"

namespace screen {

void draw_form_text(bytes::ConstBytes text) {
  Context& c = ui();
  const std::uint8_t attr = c.colours.on_fill(c.colours.normal);
  int row = kFormFirstRow;
  int column = kFormFirstColumn;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == form_rec::kMoveMark) {
      // A move needs both bytes after the mark: with the mark at index 3 of a 5-byte text, the row
      // byte would be index 5, so drawing stops here.
      if (i + 2 >= text.size()) return;
      column = text[i + 1];
      row = text[i + 2];
      i += 2;
      continue;
    }
    // Folding waits until a character is written, so an oversized move byte is folded too: with 80
    // columns, column 200 on row 5 becomes row 7, column 40.
    if (column >= terminal::kScreenColumns) {
      row += column / terminal::kScreenColumns;
      column %= terminal::kScreenColumns;
    }
    // Returning ends the whole text, even if a later move would lead back onto the screen.
    if (row >= terminal::kScreenRows) return;
    c.cells->set_cell(row, column, {static_cast<char>(text[i]), attr});
    ++column;
  }
}

void draw_form_key_line() {
  const Form& form = form_buffer();
  std::array<std::string_view, form_rec::kFunctionKeys> labels;
  for (int key = 1; key <= form_rec::kFunctionKeys; ++key) labels[static_cast<std::size_t>(key - 1)] = form.label(key);
  draw_function_key_line(labels);
}

void draw_form() {
  Context& c = ui();
  const Form& form = form_buffer();
  c.cells->clear({kFormFirstRow, kFormFirstColumn, kFormLastRow - kFormFirstRow + 1,
                  kFormLastColumn - kFormFirstColumn + 1},
                 c.colours.fill());
  draw_form_text(form.text());
  for (int n = 0; n < form.field_count(); ++n) {
    const FieldDescriptor field = form.field(n);
    // A field at column 10 with length 20 fills columns 10 to 29, so its marker goes at 30; column
    // 60 with length 18 gives 78, the last place allowed.
    const int marker = field.column() + field.length();
    if (scrolls(field) && marker <= kFormLastColumn)
      c.cells->set_cell(field.row(), marker, {static_cast<char>(kMarkerCharacter), c.colours.on_fill(c.colours.normal)});
  }
  draw_form_key_line();
}

}  // namespace screen
