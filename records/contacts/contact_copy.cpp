// F6: the contact copied to a new record number.
//
// The record is saved first and let go and the new number found as record_copy.cpp says, in a
// window under "Record Number:". The copy keeps company, address and telephone (12-188) and the
// prefix, and starts with blank names, salutation, title and activity summary, as a new contact.
// A number that belongs to another contact already is refused with message 569: taking it would
// write the copy over that contact.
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
  std::string number;
  if (!copy_number(kRecordNumberLabel, number)) return;
  if (number.empty() || number == std::string(kRecordNumberWidth, ' ')) return;  // the screen is cleared
  if (!claim_copy_number(number, kMsgNumberExists)) return;
  bytes::set_text(working_, c::copy_cleared, "");
  mark_all_changed(working_, saved_);
  show_copy();
}

}  // namespace records
