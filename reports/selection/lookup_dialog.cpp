// The lookup dialog: a key, its test and value, and the second condition.
//
// The test and the value are edited through one-field forms (control_form.h) built for the key in
// hand, so that each value is entered by its type: the test as two upper-case letters checked
// against the "Tests" of CODES.SYS (F7 lists them), the value by the key field's type (F5 puts in
// today's date on a date key; F7 lists the codes of a coded key).
#include "reports/selection/lookup_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "records/contacts/record_number.h"
#include "reports/selection/control_form.h"
#include "reports/selection/selection_entry.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/test_codes.h"
#include "reports/selection/value_display.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_drawing.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/record_file.h"

namespace reports {
namespace {

using screen::FieldType;
using terminal::Key;

constexpr int kNameColumn = 3;
constexpr int kNameWidth = 15;
constexpr int kLastRow = 20;
// Counts the columns from kValueColumn to 78, both included.
constexpr int kValueRoom = 78 - kValueColumn + 1;

// The second condition's form places: field number, its name, test and value.
constexpr int kSecondFieldRow = 9;
constexpr int kSecondTestRow = 10;
constexpr int kSecondValueRow = 11;
constexpr int kSecondColumn = 24;
constexpr int kSecondNameColumn = 30;
constexpr int kSecondNumberDigits = 3;

constexpr char kTodaysDate[] = "Today's Date";

bool is_date(int type) { return type == static_cast<int>(FieldType::date); }

// The entry of a value of the field's type, at most `room` characters shown and `widest` stored.
screen::FieldSpec value_spec(const screen::FieldDefinition& field, std::string_view help, int row, int column,
                             std::size_t widest, const std::optional<screen::LookupSpec>& codes) {
  screen::FieldSpec spec;
  spec.title = field.name;
  spec.help_id = std::string(help);
  spec.row = row;
  spec.column = column;
  spec.type = field.type;
  // For numbers, width carries the decimals and not a size: a Numeric field brings its own, the
  // integer types have 0 and the other number types 2.
  if (numeric_type(field.type)) {
    spec.length = std::max(1, field.length);
    spec.width = field.type == static_cast<int>(FieldType::numeric) ? field.decimals : 2;
    if (field.type == static_cast<int>(FieldType::integer) || field.type == static_cast<int>(FieldType::tiny_integer))
      spec.width = 0;
  } else if (is_date(field.type) || field.type == static_cast<int>(FieldType::phone) ||
             field.type == static_cast<int>(FieldType::time)) {
    spec.length = field.length;
    spec.width = field.length;
  } else {
    // The width stored is cut to the caller's buffer and the part shown to the room on the row.
    // With widest 32, a field of 50 bytes is entered as 32.
    const int width = std::clamp(screen::field_storage_size(field.type, field.length), 1, static_cast<int>(widest));
    spec.width = width;
    spec.length = std::min(width, kValueRoom);
    if (field.type == static_cast<int>(FieldType::coded) || field.type == static_cast<int>(FieldType::coded_upper)) {
      // Typed codes are allowed here: a lookup value need not be a whole code.
      spec.type = field.type == static_cast<int>(FieldType::coded) ? static_cast<int>(FieldType::alpha)
                                                                    : static_cast<int>(FieldType::alpha_upper);
    }
  }
  if (codes) {
    spec.check_kind = screen::kCheckLookupNeverRefuses;
    spec.lookup = *codes;
  }
  return spec;
}

// The bytes a value of the field takes in the dialog's buffers.
std::size_t value_size(const screen::FieldDefinition& field, std::size_t widest) {
  // Numbers other than the two integer types are doubles, so they need 8 bytes whatever their
  // display length. The rest take their storage size, at least 1 and at most widest.
  if (numeric_type(field.type) && field.type != static_cast<int>(FieldType::integer) &&
      field.type != static_cast<int>(FieldType::tiny_integer))
    return 8;
  return std::min<std::size_t>(static_cast<std::size_t>(std::max(1, screen::field_storage_size(field.type, field.length))),
                               widest);
}

// The dialog's state while it runs.
class Dialog {
 public:
  Dialog(const LookupContext& context, LookupSlots& slots) : context_(context), slots_(slots) {
    // The first key is the fallback when the remembered one is not among this context's keys.
    index_ = 0;
    for (std::size_t i = 0; i < context_.keys.size(); ++i)
      if (context_.keys[i].key_number == slots_.remembered_key) index_ = i;
    working_ = slots_.browse_last ? slots_.browse : slots_.list;
    // A criterion kept for another key is dropped whole, its second condition included. The fresh
    // one has key number 0, which can equal the current key's number, so the next line also asks
    // for a value before keeping anything.
    if (working_.key_number != key().key_number) working_ = LookupCriterion{};
    reset_value(working_.key_number == key().key_number && !working_.value.empty());
  }

  // Column 0 edits the test and column 1 the value, and the key that ends each edit decides what
  // follows. The slots change only through finish, so leaving with Esc or F10 discards everything
  // edited here.
  Key run() {
    draw_main();
    int column = 0;  // 0 the test, 1 the value
    for (;;) {
      const Key k = column == 0 ? edit_test() : edit_value();
      if (k == terminal::kEnter || k == terminal::kTab || k == terminal::kRight || k == terminal::kShiftTab ||
          k == terminal::kLeft) {
        // An unknown test holds the cursor on the test, so the value is reached only with a valid
        // one.
        if (column == 0 && !valid_test()) continue;
        column = 1 - column;
      } else if (k == terminal::kUp || k == terminal::kDown || k == terminal::kHome || k == terminal::kEnd) {
        move_key(k);
        column = 0;
      } else if (k == terminal::kF3) {
        const Key second = second_condition();
        // F3 only closes the second form, and its edits stay in working_. Any other key ends the
        // dialog: finish passes Esc straight through and stores the criterion for the rest.
        if (second != terminal::kF3) return finish(second);
        draw_main();
      } else if (k == terminal::kEsc || k == terminal::kF10) {
        return terminal::kEsc;
      } else if (k == terminal::kF9 || k == terminal::kPgDn || k == terminal::kPgUp || k == terminal::kF7) {
        if (!valid_test()) {
          column = 0;
          continue;
        }
        return finish(k);
      }
    }
  }

 private:
  const LookupKey& key() const { return context_.keys[index_]; }
  int row() const { return kFirstKeyRow + static_cast<int>(index_); }

  void reset_value(bool keep) {
    const std::size_t size = value_size(key().field, kLookupValueWidth);
    // Zero bytes make the number 0, and blanks make an empty text or date.
    value_.assign(size, numeric_type(key().field.type) ? 0 : ' ');
    if (keep) {
      // The kept value may have been trimmed by prepare_start_key, so it can be shorter than the
      // buffer: SMITH in an 8-byte key is followed by the 3 blanks set above.
      std::copy_n(working_.value.begin(), std::min(size, working_.value.size()), value_.begin());
      test_ = test_letters(test_of_key_number(working_.key_test).value_or(Test::pm));
    } else {
      test_ = "PM";
    }
  }

  void draw_main() {
    (void)load_control_form(context_.company_database ? "KWPM16" : "KWPM15");
    screen::draw_form();
    screen::Context& c = screen::ui();
    // Keys whose row would fall below kLastRow are not drawn.
    for (std::size_t i = 0; i < context_.keys.size() && kFirstKeyRow + static_cast<int>(i) <= kLastRow; ++i)
      c.cells->write_text(kFirstKeyRow + static_cast<int>(i), kNameColumn,
                          bytes::padded(context_.keys[i].field.name, kNameWidth), c.colours.on_fill(c.colours.normal));
    label_value_keys();
    draw_current();
  }

  // The current key's test and value, as they stand when the dialog opens or the key changes.
  void draw_current() {
    screen::Context& c = screen::ui();
    const std::uint8_t attr = c.colours.on_fill(c.colours.highlight);
    c.cells->write_text(row(), kTestColumn, test_, attr);
    const screen::FieldDefinition& f = key().field;
    // Asks for no more characters than the row has room for, though value_ may hold more.
    const std::size_t shown = std::min<std::size_t>(value_.size(), static_cast<std::size_t>(kValueRoom));
    c.cells->write_text(row(), kValueColumn,
                        bytes::trimmed(value_display(f.type, std::max(1, f.length), f.decimals, value_, shown)), attr);
  }

  // F5 names today's date on a date key; F7 names the list on a coded one.
  void label_value_keys() {
    // Only the label of F5 is changed, and only on a date key; the key line is then drawn again so
    // that the new label shows.
    screen::Form& form = screen::form_buffer();
    if (is_date(key().field.type)) form.set_label(5, kTodaysDate);
    screen::draw_form_key_line();
  }

  void clear_row(int r) {
    screen::Context& c = screen::ui();
    c.cells->clear({r, kTestColumn, 1, 78 - kTestColumn + 1}, c.colours.fill());
  }

  Key edit_test() {
    const screen::Form form = entry_field(test_field_spec(row(), kTestColumn));
    // The editor works on this copy, and what it leaves there goes back to test_ whichever key
    // ended the edit. Nothing is checked here: run calls valid_test before it moves on.
    std::array<std::uint8_t, 2> buffer{static_cast<std::uint8_t>(test_[0]), static_cast<std::uint8_t>(test_[1])};
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    const Key k = screen::edit_field(form.field(0), records, row(), kTestColumn);
    test_.assign(reinterpret_cast<const char*>(buffer.data()), 2);
    return k;
  }

  Key edit_value() {
    const std::optional<screen::LookupSpec> codes = code_table(context_.dictionary_file, context_.code_file, key().field);
    const screen::Form form = entry_field(value_spec(key().field, "FL-035", row(), kValueColumn, kLookupValueWidth, codes));
    // The editor writes straight into value_, so there is nothing to copy back. The buffer must
    // already have the size reset_value gave it for this key.
    const screen::RecordPointers records{bytes::Bytes(value_), {}, {}, {}};
    return screen::edit_field(form.field(0), records, row(), kValueColumn);
  }

  bool valid_test() const {
    // The slashes make the search match whole entries only: PM is looked for as /PM/, while P and
    // a blank become "/P /", which is no test. Letters that contain a slash themselves are refused
    // first.
    return test_.find('/') == std::string::npos && kLookupTests.find("/" + test_ + "/") != std::string_view::npos;
  }

  void move_key(Key k) {
    const std::size_t n = context_.keys.size();
    // The row is cleared before index_ changes, because row() is worked out from index_.
    clear_row(row());
    // Adding n first keeps the unsigned subtraction from going below zero: with 5 keys, Up from
    // index 0 gives (0 + 5 - 1) % 5 = 4, the last key.
    if (k == terminal::kUp) index_ = (index_ + n - 1) % n;
    if (k == terminal::kDown) index_ = (index_ + 1) % n;
    if (k == terminal::kHome) index_ = 0;
    if (k == terminal::kEnd) index_ = n - 1;
    // The test and value typed for the old key are lost, even if the user comes back to it. The
    // second condition stays in working_.
    reset_value(false);
    draw_main();
  }

  // The second condition on its own form; answers F3 to come back, or the key that ends the dialog.
  Key second_condition() {
    (void)load_control_form(context_.company_database ? "KWPM13" : "KWPM14");
    screen::draw_form();
    int column = 0;  // field number, test, value
    draw_second();
    for (;;) {
      Key k;
      if (column == 0) {
        k = edit_second_field();
      } else if (column == 1) {
        k = edit_second_test();
      } else {
        k = edit_second_value();
      }
      // F10 is answered as Esc, so the caller has one key for giving up; F3 goes back to the main
      // form.
      if (k == terminal::kF3 || k == terminal::kEsc || k == terminal::kF10) return k == terminal::kF10 ? terminal::kEsc : k;
      if (k == terminal::kF2) {
        working_.clear_second_condition();
        draw_second();
        column = 0;
        continue;
      }
      if (k == terminal::kF9 || k == terminal::kPgDn || k == terminal::kPgUp || k == terminal::kF7) return k;
      const bool back = k == terminal::kShiftTab || k == terminal::kLeft || k == terminal::kUp;
      // Without a field there is no test or value to enter, so keys that move forward stay on the
      // field number. Moving back is let through: it goes to column 2, where edit_second_value
      // answers Enter at once, and (2 + 1) % 3 returns to column 0.
      if (!back && column == 0 && !working_.has_second_condition()) continue;
      column = back ? (column + 2) % 3 : (column + 1) % 3;
    }
  }

  // The second condition as it stands: number, name, test and value.
  void draw_second() {
    screen::Context& c = screen::ui();
    // Clears all three rows, so that nothing of an earlier condition remains when there is none
    // now.
    c.cells->clear({kSecondFieldRow, kSecondColumn, 3, 78 - kSecondColumn + 1}, c.colours.fill());
    if (!working_.has_second_condition()) return;
    // Report field numbers start at 21, so number 21 is entry 0 of the dictionary.
    const screen::FieldDefinition f = context_.dictionary->field(working_.second_field - 21);
    const std::uint8_t value_attr = c.colours.on_fill(c.colours.highlight);
    c.cells->write_text(kSecondFieldRow, kSecondColumn, screen::format_integer(
                            static_cast<std::int16_t>(working_.second_field), kSecondNumberDigits), value_attr);
    c.cells->write_text(kSecondFieldRow, kSecondNameColumn, bytes::padded(f.name, kNameWidth),
                        c.colours.on_fill(c.colours.normal));
    c.cells->write_text(kSecondTestRow, kSecondColumn, second_letters(), value_attr);
    // Numbers are held as a double whatever the field stores.
    const int type = numeric_type(f.type) ? static_cast<int>(FieldType::numeric) : f.type;
    const int decimals = f.type == static_cast<int>(FieldType::numeric) ? f.decimals
                         : numeric_type(f.type) && f.type != static_cast<int>(FieldType::integer) &&
                                 f.type != static_cast<int>(FieldType::tiny_integer)
                             ? 2
                             : 0;
    c.cells->write_text(kSecondValueRow, kSecondColumn,
                        std::string(bytes::trimmed_blank_or_nul(value_display(type, std::max(1, f.length), decimals,
                                                                     working_.second_value, kSecondTextWidth))),
                        value_attr);
  }

  std::string second_letters() const {
    // Turns the stored letter sum back into letters by trying each test. A sum that fits none,
    // such as the 0 of a cleared condition, shows as PM.
    for (Test t : {Test::pm, Test::ne, Test::lt, Test::gt, Test::le, Test::ge, Test::eq, Test::nf, Test::sf})
      if (static_cast<int>(t) == working_.second_test) return test_letters(t);
    return "PM";
  }

  Key edit_second_field() {
    screen::FieldSpec spec;
    spec.title = "Field Number";
    spec.help_id = "FL-036";
    spec.type = static_cast<int>(FieldType::integer);
    spec.length = kSecondNumberDigits;
    const screen::Form form = entry_field(spec);
    std::array<std::uint8_t, 2> buffer{};
    bytes::put_i16(buffer, 0, static_cast<std::int16_t>(working_.second_field));
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    Key k = screen::edit_field(form.field(0), records, kSecondFieldRow, kSecondColumn);
    int number = bytes::get_i16(buffer, 0);
    // A field picked from the list is treated as if its number had been typed and Enter pressed. A
    // 0 from the list leaves the condition as it was.
    if (k == terminal::kF7) {
      number = screen::list_fields(*context_.dictionary, 0, context_.dictionary->field_count(), 21,
                                   context_.dictionary_file, false);
      if (number == 0) return terminal::kNoKey;
      k = terminal::kEnter;
    }
    // An unchanged number returns before the reset below, so passing through this field keeps the
    // test and value already entered.
    if (number == working_.second_field) return k;
    if (number == 0) {
      working_.clear_second_condition();
      draw_second();
      return k;
    }
    const screen::FieldDefinition f = context_.dictionary->field(number - 21);
    screen::Context& c = screen::ui();
    if (number < 21 || !f.valid()) {
      // The text stays until a key is pressed, and the condition set before is untouched.
      c.cells->write_text(kSecondFieldRow, kSecondNameColumn, kInvalidFieldText, c.colours.on_fill(c.colours.message));
      (void)c.keys->read_key();
      return terminal::kNoKey;
    }
    // Two fields with the same value offset are the same field, and the key's own test already
    // covers that one.
    if (f.value_offset == key().field.value_offset) {
      screen::message_box(kMsgSecondOnKey);
      return terminal::kNoKey;
    }
    // A new field: its test starts as the type's first and the value is cleared.
    working_.clear_second_condition();
    // These assignments must follow the clearing, which sets them all to 0. A nonzero second_field
    // is what has_second_condition looks at.
    working_.second_field = number;
    working_.second_type = f.type;
    working_.second_width = screen::field_storage_size(f.type, f.length);
    working_.second_decimals = f.decimals;
    // Counted from the byte after the length word; scan_test adds 2, so offset 10 is read at byte
    // 12 of the record.
    working_.second_offset = f.value_offset;
    working_.second_test = letter_sum(default_test(f.type));
    // Text and dates start as blanks. Numbers keep the zero bytes left by the clearing, which read
    // as the double 0.
    if (!numeric_type(f.type)) working_.second_value.fill(' ');
    draw_second();
    return k;
  }

  Key edit_second_test() {
    // Answering Enter makes second_condition step on to the next column, as if the place had been
    // passed.
    if (!working_.has_second_condition()) return terminal::kEnter;
    const screen::Form form = entry_field(test_field_spec(kSecondTestRow, kSecondColumn));
    const std::string letters = second_letters();
    std::array<std::uint8_t, 2> buffer{static_cast<std::uint8_t>(letters[0]), static_cast<std::uint8_t>(letters[1])};
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    for (;;) {
      const Key k = screen::edit_field(form.field(0), records, kSecondTestRow, kSecondColumn);
      const std::string typed(reinterpret_cast<const char*>(buffer.data()), 2);
      // A test the field's type does not allow brings the edit back, except on Esc, F2 and F3.
      // Those leave, and the refused letters are not stored.
      if (test_allowed(working_.second_type, typed) || k == terminal::kEsc || k == terminal::kF2 ||
          k == terminal::kF3) {
        if (test_allowed(working_.second_type, typed)) working_.second_test = letter_sum(typed);
        return k;
      }
    }
  }

  Key edit_second_value() {
    if (!working_.has_second_condition()) return terminal::kEnter;
    const screen::FieldDefinition f = context_.dictionary->field(working_.second_field - 21);
    const std::optional<screen::LookupSpec> codes = code_table(context_.dictionary_file, context_.code_file, f);
    // Text is limited to kSecondTextWidth, 30 characters, one fewer than the 31 bytes of
    // second_value.
    screen::FieldSpec spec = value_spec(f, "FL-067", kSecondValueRow, kSecondColumn, kSecondTextWidth, codes);
    std::vector<std::uint8_t> buffer(kSecondValueWidth, 0);
    std::copy(working_.second_value.begin(), working_.second_value.end(), buffer.begin());
    // Numbers are kept as a double whatever the field stores, so integers are entered as one.
    if (f.type == static_cast<int>(FieldType::integer) || f.type == static_cast<int>(FieldType::tiny_integer)) {
      spec.type = static_cast<int>(FieldType::numeric);
      spec.width = 0;
    }
    const screen::Form form = entry_field(spec);
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    const Key k = screen::edit_field(form.field(0), records, kSecondValueRow, kSecondColumn);
    // Copied back whichever key ended the edit. After Esc this does no harm, since working_ is
    // then dropped with the dialog.
    std::copy_n(buffer.begin(), working_.second_value.size(), working_.second_value.begin());
    return k;
  }

  Key finish(Key k) {
    // Returns before anything is stored, so both slots and the remembered key stay as they were.
    if (k == terminal::kEsc) return k;
    if (k == terminal::kF9) {
      const Key answer = screen::message_box(kMsgBrowseOrList);
      // F means browsing forward, the same as PgDn; any other answer means a list. F9 itself is
      // therefore not returned.
      k = (answer == 'F' || answer == 'f') ? terminal::kPgDn : terminal::kF7;
    }
    working_.key_number = key().key_number;
    // Letters that do not parse fall back to PM, whose key-test number is 0.
    working_.key_test = key_test_number(parse_test(test_).value_or(Test::pm)).value_or(0);
    // Takes the bytes as the field stores them, so a numeric key's value is binary and not digits.
    working_.value.assign(reinterpret_cast<const char*>(value_.data()), value_.size());
    // A record number is looked up in its key form: prefix on the left, counter on the right.
    if (key().key_number == 0 && !bytes::blank_or_nul(working_.value))
      working_.value = records::normalise_record_number(working_.value);
    // Must come after the test and value are set, since it trims or pads the value by the test and
    // builds the start key from both. It also clears started, so a browse begins again at the new
    // start key.
    prepare_start_key(working_, key().width());
    // Only the slot asked for is replaced; the other keeps its earlier criterion.
    if (k == terminal::kF7) {
      slots_.list = working_;
    } else {
      slots_.browse = working_;
    }
    // Tells the next dialog which of the two slots to open with.
    slots_.browse_last = k != terminal::kF7;
    slots_.remembered_key = key().key_number;
    return k;
  }

  const LookupContext& context_;
  LookupSlots& slots_;
  std::size_t index_ = 0;
  // A private copy of the chosen slot; the second condition is edited in it directly, the key,
  // test and value are added by finish.
  LookupCriterion working_;
  std::string test_ = "PM";
  // The value in the stored form of the current key's field, sized again by reset_value when the
  // key changes.
  std::vector<std::uint8_t> value_;
};

}  // namespace

terminal::Key lookup_dialog(const LookupContext& context, LookupSlots& slots) {
  // Dialog relies on both checks: its constructor reads the current key at once, move_key divides
  // by the number of keys, and the second condition dereferences the dictionary.
  if (context.keys.empty() || context.dictionary == nullptr) return terminal::kEsc;
  return Dialog(context, slots).run();
}

}  // namespace reports
