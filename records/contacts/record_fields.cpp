// Editing a field of a record screen; see record_fields.h.
#include "records/contacts/record_fields.h"

#include "screen/editor/entry_windows.h"
#include "screen/editor/field_editor.h"

namespace records {

terminal::Key edit_record_field(const screen::FieldDescriptor& field, const screen::RecordPointers& records) {
  if (field.type() == screen::kTypeLinesWindow) return screen::notes_window(field, records, field.row(), field.column());
  if (field.lines() >= 2 && field.type() != screen::kTypeLinesInPlace)
    return screen::repeat_window(field, records, field.row(), field.column());
  return screen::edit_field(field, records, field.row(), field.column());
}

bool has_key_label(int key) {
  const std::string_view label = screen::form_buffer().label(key);
  return label.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace records
