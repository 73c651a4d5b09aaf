// The contact screen's finder; see contact_lookup.h.
#include "programs/contactmgr/contact_lookup.h"

#include <vector>

#include "layouts/contact.h"
#include "reports/selection/lookup_dialog.h"
#include "screen/output/messages.h"

namespace contactmgr {
namespace {

// Answers the contact screen's find requests from one set of criteria that lives as long as the
// process. The lookup dialog works on its slots, and the key that ends it decides what follows: F7
// shows a list, PgDn or PgUp takes a browse step. Later repeat and browse requests use the same
// slots without the dialog. Lists and browse steps get a local record buffer, from which result_of
// takes the contact number.
constexpr int kMsgNotAvailable = 930;

// The flags are set apart from each other: F7 sets only list_set, PgDn and PgUp only browse_set,
// so a find that ended in a list does not by itself let a later browse go ahead.
struct Criteria {
  reports::LookupSlots slots;
  bool list_set = false;
  bool browse_set = false;
};

Criteria& criteria() {
  static Criteria c;
  return c;
}

// The record is read only for found; with any result other than found or new_record, out keeps its
// default kind.
records::FindResult result_of(reports::LookupResult result, bytes::ConstBytes record) {
  records::FindResult out;
  if (result == reports::LookupResult::found) {
    out.kind = records::FindResult::Kind::show;
    out.number = std::string(bytes::raw_text(record, records::contact_rec::number));
  } else if (result == reports::LookupResult::new_record) {
    out.kind = records::FindResult::Kind::new_contact;
  }
  return out;
}

}  // namespace

records::FindResult find_contact(const records::FindContext& context, records::FindRequest request) {
  Criteria& c = criteria();
  const bool browse = request == records::FindRequest::browse_forward || request == records::FindRequest::browse_backward;
  // Tested before the dictionary, so a browse without a criterion returns with no message shown.
  if (browse && !c.browse_set) return {records::FindResult::Kind::no_criterion, {}};
  if (context.dictionary == nullptr) {
    // Without a dictionary there are no lookup keys to offer.
    screen::message_box(kMsgNotAvailable);
    return {};
  }
  reports::LookupContext lookup;
  lookup.file_number = context.contacts_file;
  lookup.dictionary = context.dictionary;
  lookup.keys = reports::lookup_keys(*context.dictionary);
  lookup.may_see = context.may_see;
  lookup.dictionary_file = context.dictionary_file;
  lookup.code_file = context.code_file;
  std::vector<std::uint8_t> record(records::contact_rec::kMaxLength, 0);
  const reports::ListLayout layout = reports::list_layout(context.list_layout, context.list_heading);

  if (browse)
    return result_of(reports::browse_step(lookup, c.slots.browse, request == records::FindRequest::browse_forward, record),
                     record);
  // A repeat before any F7 falls through to the dialog.
  if (request == records::FindRequest::repeat_list && c.list_set)
    return result_of(reports::show_list(lookup, c.slots.list, layout, record), record);

  const terminal::Key key = reports::lookup_dialog(lookup, c.slots);
  if (key == terminal::kF7) {
    // Set before the list is shown, so a list left without a choice can still be repeated.
    c.list_set = true;
    return result_of(reports::show_list(lookup, c.slots.list, layout, record), record);
  }
  if (key == terminal::kPgDn || key == terminal::kPgUp) {
    c.browse_set = true;
    return result_of(reports::browse_step(lookup, c.slots.browse, key == terminal::kPgDn, record), record);
  }
  return {};
}

}  // namespace contactmgr
