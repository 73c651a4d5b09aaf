// Editing a field of a record screen; see record_fields.h.
#include "records/contacts/record_fields.h"

#include "screen/editor/entry_windows.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/output/national_settings.h"
#include "screen/output/screen_context.h"

namespace records {

// Edits record fields by sending each to the editor its type and line count call for, and moves
// between the fields of a page. The page loop edits the current field, lets the field exit claim
// the key, then either returns the key or picks the next field from it. A field not open to entry
// is passed over with the last key still in force, so an upward move goes on upward.
terminal::Key edit_record_field(const screen::FieldDescriptor& field, const screen::RecordPointers& records) {
  if (field.type() == screen::kTypeLinesWindow) return screen::notes_window(field, records, field.row(), field.column());
  if (field.lines() >= 2 && field.type() != screen::kTypeLinesInPlace)
    return screen::repeat_window(field, records, field.row(), field.column());
  return screen::edit_field(field, records, field.row(), field.column());
}

terminal::Key edit_page_fields(const screen::RecordPointers& records, bool first_page, int& current,
                               const FieldExit& field_exit) {
  const screen::Form& form = screen::form_buffer();
  const int count = form.field_count();
  if (count == 0) return terminal::kEsc;
  int last = -1;
  for (int n = count - 1; n >= 0 && last < 0; --n)
    if (form.field(n).entered()) last = n;
  // A page with no field open to entry answers Esc at once, since the loop would have nothing to
  // stop on.
  if (last < 0) return terminal::kEsc;
  const int first = first_page ? 1 : 0;
  // A position left over from another page may lie outside this one's range and falls back to the
  // first field.
  if (current < first || current > last) current = first;
  int skipped = 0;
  terminal::Key key = terminal::kEnter;
  for (;;) {
    const screen::FieldDescriptor field = form.field(current);
    const bool entered = field.entered() && !(first_page && current == 0);
    if (entered) {
      key = edit_record_field(field, records);
      skipped = 0;
      // Once more fields than the page holds have been passed without an edit, the key is reset to
      // Enter, so a move that finds no open field does not repeat for ever.
      if (key != terminal::kEsc && first_page && field_exit(current, key)) continue;
    } else if (++skipped > count) {
      key = terminal::kEnter;
    }
    if (key == terminal::kEsc || key == terminal::kF2) return key;
    if (screen::is_move_key(key)) {
      current = screen::next_field(form, first, last, current, key);
    } else if (screen::ends_entry(key, screen::ui().national)) {
      return key;
    } else {
      // Other keys go on to the next field, and from the last back to the first.
      current = current >= last ? first : current + 1;
    }
  }
}

bool has_key_label(int key) {
  const std::string_view label = screen::form_buffer().label(key);
  return label.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace records
