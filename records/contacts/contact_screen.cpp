// The contact screen's loop: the empty screen, a record on its pages, and the keys on them.
#include "records/contacts/contact_screen.h"

#include <memory>

#include "layouts/contact.h"
#include "records/activities/activity_screen.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/contact_delete.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/record_fields.h"
#include "records/contacts/record_number.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/entry_windows.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/today.h"
#include "screen/output/messages.h"
#include "screen/output/national_settings.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;
using terminal::Key;

// Opens and runs the contact screen and carries out the keys that save, add, copy or delete a
// contact. A save goes through save_contact and then finish_save, whose answer tells the key
// handlers whether to go on: F3 starts a new contact and F5 opens the activities only after true.
// The finder is one object shared by the whole process. Key codes step by 0x100 per function key,
// so Alt-F5 lies four steps after Alt-F1.
constexpr Key kAltF5 = terminal::kAltF1 + 4 * 0x100;

bool yes(Key key) { return key == 'Y' || key == 'y'; }

}  // namespace

ContactFinder& contact_finder() {
  static ContactFinder f;
  return f;
}

void set_contact_finder(ContactFinder f) { contact_finder() = std::move(f); }

void contact_screen(core::SessionState& session) {
  auto screen = std::make_unique<ContactScreen>(session);
  if (!screen->open()) return;
  screen->run();
}

bool ContactScreen::save(bool clear_after) {
  restore_key();
  if (company_mode() && company_changed_meanwhile()) return false;
  // The old company number and the new flag are taken before save_contact, which makes the saved
  // copy equal to the working record. A new contact's saved copy holds 0xFF bytes here and would
  // look like a move, hence the was_stored test.
  const std::string stored_company(bytes::raw_text(saved_, c::company_number));
  const bool was_stored = !is_new_;
  const SaveOutcome outcome = save_contact(contacts_, working_, saved_, save_settings());
  // A contact moved to another company takes its activities with it.
  if (outcome == SaveOutcome::written && company_mode() && was_stored &&
      bytes::raw_text(working_, c::company_number) != stored_company)
    moved_to_company();
  return finish_save(outcome, clear_after);
}

void ContactScreen::new_contact(std::string_view typed) {
  NumberingFiles files{volume_, contacts_, session_.database_name, session_.record_number_prefix};
  std::string number;
  if (issue_record_number(files, typed, number) != 0) return;
  begin_record(number);
}

void ContactScreen::delete_shown() {
  if (!confirm_delete()) return;
  screen::Context& ui = screen::ui();
  screen::show_message_at(22, 2, ui.colours.on_fill(ui.colours.message), kMsgDeleting);
  const std::string number(bytes::raw_text(working_, c::number));
  if (is_new_) {
    // Never stored: only its reservation goes.
    clear_record();
    return;
  }
  // A failed delete keeps the locked number, but the record is cleared from the screen either way.
  if (delete_contact(contacts_, activities_, number) == 0) locked_number_.clear();
  clear_record();
}

void ContactScreen::page_one_key(Key key, int& current) {
  switch (key) {
    case terminal::kF3:
      // The starting field is asked for after the new contact is set up, since it can depend on
      // the record shown.
      if (save(true)) new_contact("");
      current = first_field();
      break;
    case terminal::kF4:
      turn_page(1);
      // The cursor goes back to the first field only if the page really turned; otherwise it stays
      // where it was.
      if (page_ != 1) current = 0;
      break;
    case terminal::kF5:
    case kAltF5:
      if (save(false)) activities::activities_of_contact(*this);
      break;
    case terminal::kF6:
      copy_contact();
      current = first_field();
      break;
    default:
      break;
  }
}

bool ContactScreen::may_leave() { return !entered_with_record_ || yes(screen::message_box(kMsgConfirmLeave)); }

}  // namespace records
