// The record loop of the contact and company screens: the keys that end editing on a page, those
// both screens answer alike, and those page 1 leaves to the screen.
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/record_fields.h"
#include "records/contacts/record_number.h"
#include "records/contacts/record_screen_core.h"
#include "platform/bytes/text.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_record.h"
#include "screen/output/messages.h"

namespace records {
namespace {

using terminal::Key;

// Function keys lie 0x100 apart, so Alt-F7 is six steps after Alt-F1.
constexpr Key kAltF7 = terminal::kAltF1 + 6 * 0x100;
constexpr int kNumberField = 0;  // the record's number, first on page 1

}  // namespace

void RecordScreenCore::run() {
  for (;;) {
    if (!shown_) draw_empty();
    // Tested again after draw_empty rather than joined to the test above, so a record that is
    // shown by then goes straight to its loop.
    if (shown_) {
      record_loop();
      continue;
    }
    screen::RecordPointers records{working_, count_text_};
    const screen::FieldDescriptor field = screen::form_buffer().field(kNumberField);
    const Key key = screen::edit_field(field, records, field.row(), field.column());
    // F3 gets the text as typed, while opening and browsing use the key form.
    const std::string typed(bytes::raw_text(working_, number_field()));
    const std::string number = normalise_record_number(typed);
    switch (key) {
      case terminal::kEsc:
        if (may_leave()) return;
        break;
      case terminal::kF3:
        new_record(typed);
        break;
      case terminal::kF7:
        find(FindRequest::find);
        break;
      case kAltF7:
        find(FindRequest::repeat_list);
        break;
      case terminal::kPgDn:
      case terminal::kPgUp:
        // The key form replaces the typed text in the working record before the browse, so "AB17"
        // stands there as "AB      17" when neither LEFTJUST nor RIGHTJUST is set.
        bytes::set_text(working_, number_field(), number);
        browse(key == terminal::kPgDn);
        break;
      default:
        if (empty_screen_key(key)) break;
        // The keys of a record do nothing while there is none.
        if (terminal::is_special(key) && !screen::is_move_key(key)) break;
        // An empty field opens nothing. The key form needs its own test, because a number of
        // blanks only still gives 10 characters.
        if (!bytes::text(working_, number_field()).empty() && !bytes::blank(number)) begin_record(number);
        break;
    }
  }
}

Key RecordScreenCore::edit_page(int& current) {
  // The field exits of the screen are passed for every page; the flag tells the editor whether
  // this is page 1. The field where editing stopped comes back in current.
  return edit_page_fields(screen::RecordPointers{working_, count_text_}, page_ == 1, current,
                          [this](int field, Key key) { return field_exit(field, key); });
}

void RecordScreenCore::record_loop() {
  int current = first_field();
  // The loop ends when a step clears the record. A save that is refused leaves it shown, and
  // editing goes on at current.
  while (shown_) {
    const Key key = edit_page(current);
    if (page_ != 1) {
      other_page_key(key, current);
      continue;
    }
    switch (key) {
      case terminal::kF10:
        save(true);
        break;
      case terminal::kEsc:
        // Esc on page 1 lets the record go without saving it.
        clear_record();
        break;
      case terminal::kF2:
        delete_shown();
        break;
      case terminal::kF7:
        // The core holds one locked number, so the record must be saved and cleared before the
        // finder may bring another. When the save does not let go, the search is dropped.
        if (save(true)) find(FindRequest::find);
        current = first_field();
        break;
      case kAltF7:
        if (save(true)) find(FindRequest::repeat_list);
        current = first_field();
        break;
      case terminal::kF8:
        dial();
        break;
      case terminal::kF9:
        more_functions();
        break;
      case terminal::kPgDn:
      case terminal::kPgUp:
        // Saved but not cleared: the browse starts with this record still in the working record
        // and locked.
        if (save(false)) browse(key == terminal::kPgDn);
        current = first_field();
        break;
      default:
        page_one_key(key, current);
        break;
    }
  }
}

void RecordScreenCore::turn_page(int from) {
  // Pages without fields are skipped: from page 1, with page 2 empty, F4 goes to page 3. When no
  // page qualifies, page_ stays as it is.
  for (int p = from + 1; p <= 3; ++p) {
    if (!form_has_fields(pages_[static_cast<std::size_t>(p - 1)])) continue;
    page_ = p;
    show_record();
    return;
  }
  // Page 3 turns back to page 2.
  if (from == 3 && form_has_fields(pages_[1])) {
    page_ = 2;
    show_record();
  }
}

void RecordScreenCore::other_page_key(terminal::Key key, int& current) {
  if (key == terminal::kF3 || key == terminal::kEsc) {
    // F3 stays on the page when the save does not allow leaving. Esc goes back without saving, but
    // the edits remain in the working record.
    if (key == terminal::kF3 && !save(false)) return;
    page_ = 1;
    // Editing resumes after field 0, the record's number.
    current = 1;
    show_record();
  } else if (key == terminal::kF4) {
    const int before = page_;
    turn_page(page_);
    // The new page starts at its first field; when no other page has fields, the cursor keeps its
    // place.
    if (page_ != before) current = 0;
  } else if (key == terminal::kF10) {
    save(true);
  }
}

void RecordScreenCore::dial() {
  // Dialling needs the modem, which this version does not drive.
  screen::message_box(has_key_label(8) && dialling_enabled(session_) ? kMsgNotAvailable : kMsgDiallingOff);
}

}  // namespace records
