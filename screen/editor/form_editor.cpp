// The form editor; see form_editor.h.
#include "screen/editor/form_editor.h"

#include <string>

#include "screen/output/checked_format.h"
#include "screen/editor/entry_windows.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/list_label.h"
#include "screen/output/national_settings.h"
#include "screen/output/screen_context.h"

namespace screen {
namespace {

using terminal::Key;

// The format pads a short label with blanks and cuts a long one at 12 characters, so each write
// covers the previous label completely.
void write_list_label(std::string_view label) {
  Context& c = ui();
  c.cells->write_text(kListLabelRow, kListLabelColumn, format_message("%-12.12s", {label}),
                      c.colours.on_fill(c.colours.frame));
}

// The F7 label while the form runs; the form's own comes back when it goes.
class ListLabel {
 public:
  // The label is copied into a string because label() returns a view into the form buffer, which
  // set_label overwrites.
  ListLabel() : saved_(form_buffer().label(kListKey)) {}
  ~ListLabel() {
    // Nothing is written back unless a lookup field was reached, because follow changes the label
    // only then.
    if (!changed_) return;
    form_buffer().set_label(kListKey, saved_);
    write_list_label(saved_);
  }
  ListLabel(const ListLabel&) = delete;
  ListLabel& operator=(const ListLabel&) = delete;

  void follow(const FieldDescriptor& field) {
    Form& form = form_buffer();
    if (field.is_lookup()) {
      const LookupSpec spec = field.lookup();
      set_list_label(spec.file, spec.prefix);
      write_list_label(form.label(kListKey));
      changed_ = set_ = true;
    } else if (set_) {
      form.set_label(kListKey, "");
      write_list_label("");
      set_ = false;
    }
  }

 private:
  std::string saved_;
  // Stays true once set, even after the label is blanked, so that the destructor still restores
  // the form's own label.
  bool changed_ = false;
  bool set_ = false;  // the label is a lookup field's
};

Key edit_one(const FieldDescriptor& field, const RecordPointers& records) {
  // The type is tested before the line count, so a field of this type opens its window whatever
  // its count; other fields with a count of 0 or 1 fall through to edit_field.
  if (field.type() == kTypeLinesWindow) return notes_window(field, records, field.row(), field.column());
  if (field.lines() >= 2 && field.type() != kTypeLinesInPlace)
    return repeat_window(field, records, field.row(), field.column());
  return edit_field(field, records, field.row(), field.column());
}

}  // namespace

Key edit_form(int first, int last, int current, int& out_current, int& out_next, const RecordPointers& records) {
  const Form& form = form_buffer();
  const int count = form.field_count();
  out_current = out_next = current;
  if (count == 0) return terminal::kEsc;
  if (first < 0 || first >= count) first = 0;
  if (last == 0) {
    last = -1;
    for (int n = count - 1; n >= first && last < 0; --n)
      if (form.field(n).entered()) last = n;
  }
  if (last >= count) last = count - 1;
  bool any_entered = false;
  for (int n = first; n <= last; ++n) any_entered = any_entered || form.field(n).entered();
  // Without this test a range holding only fields of mode 0 would keep the loop below moving for
  // ever.
  if (!any_entered) return terminal::kEsc;
  if (current < first || current > last) current = first;

  const NationalSettings& national = ui().national;
  ListLabel list_label;
  Key key = terminal::kEnter;
  int skipped = 0;  // fields of mode 0 passed since the last field edited
  for (;;) {
    const FieldDescriptor field = form.field(current);
    list_label.follow(field);
    const bool entered = field.entered();
    if (entered) {
      key = edit_one(field, records);
      skipped = 0;
    } else if (++skipped > count) {
      // Moving as Enter visits the range field by field and wraps at its end, so the entered field
      // found above is reached.
      key = terminal::kEnter;  // the same move keeps landing on fields that are not entered
    }
    out_current = current;
    if (key == terminal::kEsc || key == terminal::kF2) return key;
    int next = 0;
    if (is_move_key(key)) {
      next = next_field(form, first, last, current, key);
    } else if (ends_entry(key, national)) {
      return key;
    } else {
      next = current >= last ? first : current + 1;
    }
    out_next = next;
    // A skipped field does not hand the form back, since no value was edited there; out_next is
    // already set, so the caller can resume from it.
    if (entered && field.returns_to_caller()) return key;
    current = next;
  }
}

}  // namespace screen
