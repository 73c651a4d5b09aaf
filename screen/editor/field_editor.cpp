// The editor of one form field; see field_editor.h.
#include "screen/editor/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/bytes/text.h"
#include "screen/editor/code_lookup.h"
#include "screen/editor/entry_checks.h"
#include "screen/editor/entry_windows.h"
#include "screen/editor/field_value.h"
#include "screen/editor/notice_line.h"
#include "screen/editor/text_entry.h"
#include "screen/editor/value_entry.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"

namespace screen {
namespace {

using terminal::Key;
using namespace field_type;

// The blank is in the set so that a logical value can be cleared. Letter "C" raises a key before
// looking it up here, so a typed "y" is found and stored as "Y".
constexpr char kLogicalValues[] = " YN";

char type_letter(int type) {
  switch (type) {
    case kAlphaUpper:
    case kIntlPhone:
    case kTypeUpper20: return 'A';
    case kCoded: return 'c';
    case kCodedUpper:
    case kLogical: return 'C';
    case kZoned: return 'Z';
    default: return 'a';
  }
}

std::string trimmed(bytes::ConstBytes value) { return bytes::trimmed(as_chars(value)); }

// Reads from the start of the span without checking its size, so the caller must pass at least the
// bytes the type needs. The tiny integer goes through a signed byte: 0xFF reads as -1, not 255.
double number_of(const FieldDescriptor& field, bytes::ConstBytes value) {
  switch (field.type()) {
    case kInteger: return bytes::get_i16(value, 0);
    case kTinyInteger: return static_cast<std::int8_t>(value[0]);
    default: return bytes::get_f64(value, 0);
  }
}

// Numbers are entered in the number display form; afterwards the field shows its own (integers
// of 0 as blanks, tiny integers in their length), over the whole width the entry used.
Key enter_number_field(const FieldDescriptor& field, bytes::Bytes value, int row, int column) {
  const int type = field.type();
  Key key = 0;
  if (type == kInteger || type == kTinyInteger) {
    int number = static_cast<int>(number_of(field, value));
    const int storage = type == kInteger ? 2 : 1;
    key = enter_integer(number, row, column, field.length(), storage);
    // Narrowing keeps the number only because the storage size passed to the entry limits it to
    // -32768 to 32767 for 2 bytes and -128 to 127 for 1.
    if (storage == 2) bytes::put_i16(value, 0, static_cast<std::int16_t>(number));
    else value[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(number));
  } else {
    double number = number_of(field, value);
    key = enter_number(number, row, column, field.length(), number_decimals(field));
    bytes::put_f64(value, 0, number);
  }
  std::string shown = value_text(field, value, ui().national);
  // Taking the larger width means resize can only add blanks and never cuts the text short.
  shown.resize(std::max(shown.size(), static_cast<std::size_t>(number_width(field.length(), number_decimals(field)))), ' ');
  detail::draw_value(row, column, shown);
  return key;
}

Key enter_value(const FieldDescriptor& field, const RecordPointers& records, bytes::Bytes value, int row, int column) {
  const int type = field.type();
  if (is_number_type(type)) return enter_number_field(field, value, row, column);
  switch (type) {
    case kDate: return enter_date(value, row, column);
    case kPhone: return enter_phone(value, row, column);
    case kTime: return enter_time(value, row, column);
    case kTypeLinesInPlace:  // a line count of 0 holds one line, as the value's size says
      return edit_lines(value, {row, column, std::max(field.lines(), 1), stored_width(field)});
    case kTypeLinesWindow: return notes_window(field, records, row, column);
    default: break;
  }
  // For the coded types the allowed set stays empty, so no typed character is found in it and each
  // one is ignored.
  const std::string_view allowed = type == kLogical ? std::string_view(kLogicalValues) : std::string_view();
  return enter_text(value, row, column, field.length(), type_letter(type), allowed, !field.hidden());
}

// The function key n (1 to 10) of a Shift-F key, or 0.
int shifted_function_key(Key key) {
  // Shift-F codes lie 256 apart, so the shift by 8 counts the steps from Shift-F1: Shift-F3 is two
  // steps on, and 2 + 1 gives 3.
  if (key < terminal::kShiftF1 || key > terminal::kShiftF10 || !terminal::is_special(key)) return 0;
  return ((key - terminal::kShiftF1) >> 8) + 1;
}

using bytes::blank;

}  // namespace

bool check_field(const FieldDescriptor& field, bytes::ConstBytes value) {
  switch (field.check()) {
    case kCheckLookup: {
      // The description is shown before the kind is looked at, so a field that never refuses still
      // gets it.
      const CodeLookup lookup = look_up_code(field.lookup(), lookup_code(field, value));
      show_code_description(field, lookup);
      if (field.check_kind() == kCheckLookupNeverRefuses) return true;
      return lookup.outcome == CodeLookup::Outcome::blank || lookup.outcome == CodeLookup::Outcome::found;
    }
    case kCheckList: {
      const std::string text = trimmed(value);
      if (!field.entered() || blank(text)) return true;
      const std::string_view list = field.value_list();
      if (list.empty()) return false;
      const char separator = list.front();
      // The list's first character is its separator, and the text is sought with one on both sides
      // so that only whole entries match. In "/A/BC/" the text "B" is sought as "/B/" and fails,
      // while "BC" passes. The last entry therefore needs a closing separator too.
      return list.find(separator + text + separator) != std::string_view::npos;
    }
    case kCheckRange: {
      if (!field.entered() || !is_number_type(field.type()) || value.empty()) return true;
      const double number = number_of(field, value);
      // Both bounds belong to the range: with 1 to 10, the values 1 and 10 pass.
      return number >= field.range_least() && number <= field.range_greatest();
    }
    default: return true;
  }
}

// The value is a view into the caller's record, and each entry writes straight into it. A refused
// entry is therefore already in the record when the next round starts, and leaving with Esc or F2
// does not put the earlier value back.
Key edit_field(const FieldDescriptor& field, const RecordPointers& records, int row, int column, int occurrence) {
  const bytes::Bytes value = form_value(field, records, occurrence);
  if (value.empty()) {
    show_notice("The field \"" + std::string(field.title()) + "\" lies outside its record and cannot be edited.");
    return terminal::kEsc;
  }
  const Form& form = form_buffer();
  for (;;) {
    Key key = enter_value(field, records, value, row, column);
    if (key == terminal::kF1) {
      show_help(field.help_id());
      continue;
    }
    // A function key with a blank label is not caught here. It goes on through the tests below and
    // ends the edit like an ordinary key once the check passes.
    if (const int n = shifted_function_key(key); n != 0 && !blank(form.label(n))) {
      show_help(form.key_help_id(n));
      continue;
    }
    // This has to come before the check, or a user could not leave a field whose value is refused.
    if (key == terminal::kEsc || key == terminal::kF2) return key;
    if (key == terminal::kF7 && field.is_lookup()) {
      Key ending = 0;
      // The list gets only the code part of the value. With a length of 4 and a stored width of 20
      // it can write the first 4 bytes, and the other 16 stay as they are.
      pick_from_list(field.lookup(), value.first(lookup_code(field, value).size()), field.title(), ending);
      if (!field.hidden()) detail::draw_value(row, column, value_text(field, value, ui().national));
      // The ending key starts at 0, so a list that could not be opened leads back to editing just
      // like one left without a choice.
      if (ending != terminal::kEnter) continue;
      // The caller is told Enter, not F7, and the chosen code still has to pass the check below.
      key = terminal::kEnter;
    }
    if (check_field(field, value)) return key;
    if (ui().keys != nullptr) ui().keys->bell();
  }
}

}  // namespace screen
