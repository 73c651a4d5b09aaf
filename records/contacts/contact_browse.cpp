// PgDn and PgUp: the next or previous contact in record-number order, and F7 through the finder.
//
// Browsing starts from the number on the screen (or the typed one). Records the see rule refuses
// are passed over; one that another user holds shows message 486 and the walk goes on. After nine
// records passed over message 119 says that the walk is still going, and Esc (answered with Esc
// again at message 18) stops it. At the end: message 122.
#include <string>
#include <vector>

#include "layouts/company.h"
#include "layouts/contact.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/number_browse.h"
#include "platform/bytes/text.h"
#include "records/contacts/record_number.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/dictionary.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;

}  // namespace

void ContactScreen::browse(bool forward) {
  const std::string from(bytes::raw_text(working_, c::number));
  if (browse_by_finder(forward)) return;
  clear_record();
  if (company_mode() && browse_company(forward)) return;
  NumberWalk walk;
  walk.file = contacts_;
  walk.record_size = c::kMaxLength;
  walk.number = c::number;
  walk.may_see = [this](bytes::ConstBytes record) { return may_see(user_, bytes::raw_text(record, c::rep)); };
  walk.show = [this](const std::string& number) { return begin_record(number); };
  if (walk_record_numbers(walk, from, forward) == WalkEnd::end_of_file && !bytes::blank(from))
    bytes::set_text(working_, c::number, "");
}

FindContext ContactScreen::find_context() {
  FindContext context;
  context.contacts_file = contacts_;
  context.dictionary = dictionary_.get();
  context.dictionary_file = screen::dictionary_path(session_.database_directory, false);
  context.code_file = store::join_path(session_.database_directory, "P3.DAT");
  context.list_layout = list_layout_;
  context.list_heading = list_heading_;
  context.may_see = [this](bytes::ConstBytes record) { return may_see(user_, bytes::raw_text(record, c::rep)); };
  if (company_mode()) {
    context.company_key = company_key_;
    context.company_number = std::string(bytes::raw_text(company_->company, company_rec::number));
    context.companies_file = companies_;
    context.company_dictionary = company_dictionary_.get();
    context.company_dictionary_file = screen::dictionary_path(session_.database_directory, true);
    context.company_list_layout = company_list_layout_;
    context.company_list_heading = company_list_heading_;
  }
  return context;
}

void ContactScreen::find(FindRequest request) {
  clear_record();
  ContactFinder& f = contact_finder();
  if (!f) {
    screen::message_box(kMsgNotAvailable);
    return;
  }
  const FindResult result = f(find_context(), request);
  if (result.kind == FindResult::Kind::show) begin_record(result.number);
  else if (result.kind == FindResult::Kind::new_contact) new_contact("");
}

// A browse by the criterion of the last find; false when there is none and the record numbers
// are walked instead.
bool ContactScreen::browse_by_finder(bool forward) {
  ContactFinder& f = contact_finder();
  if (!f) return false;
  clear_record();
  const FindResult result = f(find_context(), forward ? FindRequest::browse_forward : FindRequest::browse_backward);
  if (result.kind == FindResult::Kind::no_criterion) return false;
  if (result.kind == FindResult::Kind::show) begin_record(result.number);
  return true;
}

}  // namespace records
