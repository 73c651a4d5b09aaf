// The repeating-field window: the occurrences of a field whose descriptor gives two lines or more,
// one a line in a window over the form, edited, deleted and inserted.
//
// Design notes:
//  1. The window is a line_window at row 4 with one line an occurrence, at column 3 for a field
//     right of column 39 and 42 otherwise, moved left so that its frame ends by column 78 (and
//     its left frame stays on the screen). Its width is the value's display width, for texts of
//     types 0 and 1 at least the stored width, which then is also the width the text is edited
//     in; at least the title's length; and for a code lookup room for the description (its
//     length + 1, at least 21), which stands one column right of the value.
//  2. Each occurrence is edited by edit_field through a working copy of the descriptor that
//     points straight at that occurrence's value and places the lookup description on its line.
//     The copy leaves out the default value (which only reset_values reads), so the check data
//     stays where the descriptor's bytes say however the copy's length changes. The value still
//     lies where the form's own descriptor puts occurrence k: its offset + k x the type's storage
//     size.
//  3. Keys: Tab on the first occurrence leaves the window and is answered; Esc, F10 and PgDn
//     leave it answering Enter and PgUp answering Up; Shift-Tab, Up and Left go to the previous
//     occurrence and leave from the first, Down goes to the next and leaves from the last (the
//     key is answered); Home and End go to the first and last; F2 deletes the occurrence (the
//     later ones move up, the last becomes empty) and F4 inserts an empty one (the later ones
//     move down, the last is lost). Every other key goes to the next occurrence, and past the
//     last comes the first.
//  4. Only occurrences that lie wholly inside the record are shown and edited, so a descriptor
//     whose occurrences run past its record edits those inside it; when not even the first does,
//     edit_field says so and Esc is answered.
//  5. Afterwards the form shows the first occurrence, with its description, at the field's place.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/editor/code_lookup.h"
#include "screen/editor/entry_windows.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_window.h"
#include "screen/editor/list_label.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"

namespace screen {
namespace {

using terminal::Key;

constexpr int kWindowRow = 4;
constexpr int kFieldMiddle = 39;  // a field right of it puts the window on the left
constexpr int kLeftColumn = 3;
constexpr int kRightColumn = 42;
constexpr int kLastFrameColumn = 78;
constexpr int kLeastColumn = 2;  // the left frame two columns before the inside stays on the screen
constexpr int kLongDescription = 19;
constexpr int kDescriptionRoom = 21;
constexpr char kDeleteLabel[] = "Delete Field";
constexpr char kInsertLabel[] = "Insert Field";
constexpr char kExitLabel[] = "Exit        ";

constexpr std::size_t kLargestOffset = 0xFFFF;  // a descriptor's value offset is 16 bits
constexpr int kLargestByte = 0xFF;

// Occurrences that lie wholly inside the record, of the ones the descriptor gives (and whose
// offset a descriptor can hold, for the working copy).
int occurrences_inside(const FieldDescriptor& field, const RecordPointers& records) {
  int count = 0;
  while (count < field.lines() && !form_value(field, records, count).empty() &&
         field.value_offset() + occurrence_stride(field) * static_cast<std::size_t>(count) <= kLargestOffset)
    ++count;
  return count;
}

std::uint8_t as_byte(int n) { return static_cast<std::uint8_t>(std::clamp(n, 0, kLargestByte)); }

void show_description(const FieldDescriptor& field, bytes::ConstBytes value) {
  if (field.is_lookup()) show_code_description(field, look_up_code(field.lookup(), lookup_code(field, value)));
}

class RepeatWindow {
 public:
  RepeatWindow(const FieldDescriptor& field, const RecordPointers& records, int column, int count)
      : field_(field), records_(records), count_(count) {
    width_ = display_width(field, ui().national);
    const bool text = field.type() == field_type::kAlpha || field.type() == field_type::kAlphaUpper;
    if (text) width_ = std::max(width_, stored_width(field));
    shown_length_ = text ? width_ : field.length();
    window_width_ = std::max(width_, static_cast<int>(field.title().size()));
    if (field.is_lookup()) {
      const int length = field.lookup().description_length;
      window_width_ += length > kLongDescription ? length + 1 : kDescriptionRoom;
    }
    left_ = column > kFieldMiddle ? kLeftColumn : kRightColumn;
    if (left_ + window_width_ + 1 > kLastFrameColumn) left_ = kLastFrameColumn - window_width_ - 1;
    left_ = std::max(left_, kLeastColumn);
  }

  Key run(FormWindow& window) {
    window.set_label(2, kDeleteLabel);
    window.set_label(4, kInsertLabel);
    window.set_label(10, kExitLabel);
    if (field_.is_lookup()) {
      const LookupSpec spec = field_.lookup();
      set_list_label(spec.file, spec.prefix);
    }
    if (!window.open({kWindowRow, left_, count_, window_width_}, field_.title())) return terminal::kEnter;
    show_all();
    window.show_keys();
    return edit();
  }

 private:
  Key edit() {
    int k = 0;
    for (;;) {
      const std::vector<std::uint8_t> copy = working_copy(k);
      const Key key = edit_field(FieldDescriptor(copy), records_, kWindowRow + k, left_);
      switch (key) {
        case terminal::kTab:
          if (k == 0) return key;
          break;
        case terminal::kEsc:
        case terminal::kF10:
        case terminal::kPgDn: return terminal::kEnter;
        case terminal::kPgUp: return terminal::kUp;
        case terminal::kF2:
          delete_occurrence(k);
          show_all();
          continue;
        case terminal::kF4:
          insert_occurrence(k);
          show_all();
          continue;
        case terminal::kHome: k = 0; continue;
        case terminal::kEnd: k = count_ - 1; continue;
        case terminal::kShiftTab:
        case terminal::kUp:
        case terminal::kLeft:
          if (k == 0) return key;
          --k;
          continue;
        case terminal::kDown:
          if (k == count_ - 1) return key;
          ++k;
          continue;
        default: break;
      }
      k = k + 1 < count_ ? k + 1 : 0;
    }
  }

  // The descriptor occurrence k is edited with (note 2).
  std::vector<std::uint8_t> working_copy(int k) const {
    const bytes::ConstBytes original = field_.bytes();
    std::vector<std::uint8_t> copy(field_desc::kFixedSize, 0);
    std::copy_n(original.begin(), std::min(original.size(), copy.size()), copy.begin());
    const bytes::ConstBytes check = field_.check_data();
    copy.insert(copy.end(), check.begin(), check.end());
    bytes::put_u16(copy, field_desc::kSize, static_cast<std::uint16_t>(copy.size()));
    copy[field_desc::kLength] = as_byte(shown_length_);
    copy[field_desc::kHasDefault] = 0;
    const std::size_t offset = field_.value_offset() + occurrence_stride(field_) * static_cast<std::size_t>(k);
    bytes::put_u16(copy, field_desc::kValueOffset, static_cast<std::uint16_t>(offset));
    if (field_.is_lookup() && check.size() >= lookup_data::kSize) {
      copy[field_desc::kFixedSize + lookup_data::kDescriptionRow] = as_byte(kWindowRow + k);
      copy[field_desc::kFixedSize + lookup_data::kDescriptionColumn] = as_byte(left_ + width_ + 1);
    }
    return copy;
  }

  void show_all() const {
    Context& c = ui();
    for (int k = 0; k < count_; ++k) {
      const std::vector<std::uint8_t> copy = working_copy(k);
      const FieldDescriptor occurrence(copy);
      const bytes::Bytes value = form_value(occurrence, records_);
      std::string text = value_text(occurrence, value, c.national);
      if (field_.hidden()) text.assign(text.size(), ' ');
      c.cells->write_text(kWindowRow + k, left_, text, c.colours.highlight);
      show_description(occurrence, value);
    }
  }

  bytes::Bytes value(int k) const { return form_value(field_, records_, k); }

  void delete_occurrence(int k) {
    for (int j = k; j + 1 < count_; ++j) copy_value(j + 1, j);
    set_empty_value(field_, value(count_ - 1));
  }

  void insert_occurrence(int k) {
    for (int j = count_ - 1; j > k; --j) copy_value(j - 1, j);
    set_empty_value(field_, value(k));
  }

  // Occurrences of a descriptor may overlap (a stored width larger than the storage size), so the
  // value goes through a copy.
  void copy_value(int from, int to) {
    const bytes::Bytes source = value(from);
    const std::vector<std::uint8_t> moved(source.begin(), source.end());
    std::copy(moved.begin(), moved.end(), value(to).begin());
  }

  const FieldDescriptor& field_;
  const RecordPointers& records_;
  int count_;
  int width_ = 0;         // of the value's column
  int shown_length_ = 0;  // the length the copy edits with
  int window_width_ = 0;
  int left_ = 0;
};

}  // namespace

terminal::Key repeat_window(const FieldDescriptor& field, const RecordPointers& records, int row, int column) {
  const int count = occurrences_inside(field, records);
  if (count == 0) return edit_field(field, records, row, column);

  FormWindow window;
  const Key key = RepeatWindow(field, records, column, count).run(window);
  window.close();
  const bytes::Bytes first = form_value(field, records);
  if (!field.hidden()) detail::draw_value(row, column, value_text(field, first, ui().national));
  show_description(field, first);
  return key;
}

}  // namespace screen
