// F6: the contact copied to a new record number.
//
// The record is saved first and let go; the new number comes from a window ("Enter a new",
// "Record Number:", "or press <F3>"; F3 issues the next number) or, with automatic numbers only,
// is issued at once. The copy keeps company, address and telephone (12-188) and the prefix, and
// starts with blank names, salutation, title and activity summary, as a new contact. A number
// that belongs to another contact already is refused with message 569: taking it would write the
// copy over that contact.
#include "layouts/contact.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/new_number_window.h"
#include "records/contacts/record_number.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;

}  // namespace

void ContactScreen::copy_contact() {
  if (!save(false)) return;
  clear_record();
  std::string number;
  NumberingFiles files{volume_, contacts_, session_.database_name, session_.record_number_prefix};
  if (automatic_numbers_only(session_)) {
    if (issue_record_number(files, "", number) != 0) return;
  } else {
    std::string typed;
    const terminal::Key key = ask_new_number(kRecordNumberLabel, typed);
    if (key == terminal::kF3) {
      if (issue_record_number(files, typed, number) != 0) return;
    } else if (key != terminal::kEsc) {
      number = normalise_record_number(typed);
    }
  }
  if (number.empty() || number == std::string(kRecordNumberWidth, ' ')) return;  // the screen is cleared

  std::int16_t status = store::read_record(contacts_, number);
  if (status == 0) {
    screen::message_box(kMsgNumberExists, {screen::MessageArg(number)});
    return;
  }
  if (status != 4 && store::check_io("read", contacts_, status) != 0) return;
  status = store::lock_record(contacts_, number);
  if (status == 84) {
    screen::message_box(kMsgRecordInUse, {screen::MessageArg(number)});
    return;
  }
  if (store::check_io("lock", contacts_, status) != 0) return;
  locked_number_ = number;
  bytes::set_text(working_, c::number, number);
  bytes::set_text(working_, c::copy_cleared, "");
  mark_all_changed(working_, saved_);
  is_new_ = true;
  shown_ = true;
  page_ = 1;
  show_record();
  remember();
}

}  // namespace records
