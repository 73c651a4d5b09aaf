// What the company screen reaches beyond the company on it, and the way back: its contacts (F3,
// F4 on the empty screen), its activities (F5), a copy to a new number (F6), browsing (PgDn, PgUp)
// and finding (F7, Alt-F7).
//
// The company stays locked while the contact screen runs on its contacts. That screen may show a
// contact of another company and hand that company back in the buffer: on return the company in
// the buffer is the current one. It is locked and read again (the one already held stays locked);
// when it cannot be locked the screen is cleared.
#include <string>
#include <vector>

#include "layouts/company.h"
#include "platform/bytes/text.h"
#include "records/activities/company_listing.h"
#include "records/companies/company_screen_state.h"
#include "records/contacts/company_contacts.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/new_number_window.h"
#include "records/contacts/number_browse.h"
#include "records/contacts/phone_format.h"
#include "records/contacts/record_number.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace k = company_rec;

}  // namespace

void CompanyScreen::contacts(std::string first_contact) {
  CompanyContacts context{working_, companies_, std::move(first_contact)};
  company_contact_screen(session_, context);
  show_again();
}

void CompanyScreen::activities() {
  const activities::CompanyListingResult result = activities::company_activity_listing(session_, working_);
  if (result.key == 'C' && !bytes::blank(result.contact)) {
    contacts(result.contact);
    return;
  }
  show_record();
}

void CompanyScreen::show_again() {
  const std::string number(bytes::raw_text(working_, k::number));
  if (bytes::blank(number)) {
    clear_record();
    return;
  }
  if (number == locked_number_) {
    // Still held by this screen: what the file holds is what this user saved last.
    std::fill(working_.begin(), working_.end(), std::uint8_t{0});
    std::int16_t status = store::read_record(companies_, number, working_);
    if (status == 0 || status == 22) {
      mend_read_record(number);
      std::copy(working_.begin(), working_.end(), saved_.begin());
      is_new_ = false;
      shown_ = true;
      page_ = 1;
      free_form_ = free_form_phones(bytes::raw_text(working_, k::country));
      show_record();
      remember();
      return;
    }
    if (status != 4) store::check_io("read", companies_, status);
    clear_record();
    return;
  }
  clear_record();
  begin_record(number);  // 486 when another user holds it: the screen stays empty
}

void CompanyScreen::copy_company() {
  std::string number;
  if (!copy_number(kCompanyNumberLabel, number)) return;
  if (bytes::blank(number)) return;  // the screen is cleared
  if (!claim_copy_number(number, kMsgCompanyNumberExists)) return;
  bytes::set_text(working_, k::copy_cleared, "");
  bytes::set_text(working_, k::second_date, "");
  mark_all_changed(working_, saved_);
  bytes::set_text(saved_, k::rep, std::string(k::rep.width, '\0'));
  show_copy();
}

void CompanyScreen::browse(bool forward) {
  const std::string from(bytes::raw_text(working_, k::number));
  if (browse_by_finder(forward)) return;
  clear_record();
  NumberWalk walk;
  walk.file = companies_;
  walk.record_size = k::kMaxLength;
  walk.number = k::number;
  walk.may_see = [this](bytes::ConstBytes record) { return may_see(user_, bytes::raw_text(record, k::rep)); };
  walk.show = [this](const std::string& number) { return begin_record(number); };
  if (walk_record_numbers(walk, from, forward) == WalkEnd::end_of_file && !bytes::blank(from))
    bytes::set_text(working_, k::number, "");
}

FindContext CompanyScreen::find_context() {
  FindContext context;
  context.contacts_file = companies_;
  context.company_file = true;
  context.dictionary = dictionary_.get();
  context.dictionary_file = screen::dictionary_path(session_.database_directory, true);
  context.code_file = store::join_path(session_.database_directory, "P3.DAT");
  context.list_layout = list_layout_;
  context.list_heading = list_heading_;
  context.may_see = [this](bytes::ConstBytes record) { return may_see(user_, bytes::raw_text(record, k::rep)); };
  return context;
}

void CompanyScreen::find(FindRequest request) {
  clear_record();
  ContactFinder& finder = contact_finder();
  if (!finder) {
    screen::message_box(kMsgNotAvailable);
    return;
  }
  const FindResult result = finder(find_context(), request);
  if (result.kind == FindResult::Kind::show) begin_record(result.number);
  else if (result.kind == FindResult::Kind::new_contact) new_company("");
}

bool CompanyScreen::browse_by_finder(bool forward) {
  ContactFinder& finder = contact_finder();
  if (!finder) return false;
  clear_record();
  const FindResult result = finder(find_context(), forward ? FindRequest::browse_forward : FindRequest::browse_backward);
  if (result.kind == FindResult::Kind::no_criterion) return false;
  if (result.kind == FindResult::Kind::show) begin_record(result.number);
  return true;
}

}  // namespace records
