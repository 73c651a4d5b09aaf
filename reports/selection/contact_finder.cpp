// The contact screen's finder; see contact_finder.h.
#include "reports/selection/contact_finder.h"

#include <array>
#include <memory>
#include <vector>

#include "layouts/contact.h"
#include "reports/selection/lookup_dialog.h"
#include "screen/output/messages.h"

namespace reports {
namespace {

constexpr int kMsgNotAvailable = 930;

struct Criteria {
  LookupSlots slots;
  bool list_set = false;
  bool browse_set = false;
};

records::FindResult result_of(LookupResult result, bytes::ConstBytes record) {
  records::FindResult out;
  if (result == LookupResult::found) {
    out.kind = records::FindResult::Kind::show;
    out.number = std::string(bytes::raw_text(record, records::contact_rec::number));
  } else if (result == LookupResult::new_record) {
    out.kind = records::FindResult::Kind::new_contact;
  }
  return out;
}

records::FindResult find(Criteria& c, const records::FindContext& context, records::FindRequest request) {
  const bool browse =
      request == records::FindRequest::browse_forward || request == records::FindRequest::browse_backward;
  if (browse && !c.browse_set) return {records::FindResult::Kind::no_criterion, {}};
  if (context.dictionary == nullptr) {
    // Without a dictionary there are no lookup keys to offer.
    screen::message_box(kMsgNotAvailable);
    return {};
  }
  LookupContext lookup;
  lookup.file_number = context.contacts_file;
  lookup.company_database = context.company_file;
  lookup.dictionary = context.dictionary;
  lookup.keys = lookup_keys(*context.dictionary);
  lookup.may_see = context.may_see;
  lookup.dictionary_file = context.dictionary_file;
  lookup.code_file = context.code_file;
  std::vector<std::uint8_t> record(records::contact_rec::kMaxLength, 0);
  const ListLayout layout = list_layout(context.list_layout, context.list_heading);

  if (browse)
    return result_of(browse_step(lookup, c.slots.browse, request == records::FindRequest::browse_forward, record),
                     record);
  if (request == records::FindRequest::repeat_list && c.list_set)
    return result_of(show_list(lookup, c.slots.list, layout, record), record);

  const terminal::Key key = lookup_dialog(lookup, c.slots);
  if (key == terminal::kF7) {
    c.list_set = true;
    return result_of(show_list(lookup, c.slots.list, layout, record), record);
  }
  if (key == terminal::kPgDn || key == terminal::kPgUp) {
    c.browse_set = true;
    return result_of(browse_step(lookup, c.slots.browse, key == terminal::kPgDn, record), record);
  }
  return {};
}

}  // namespace

records::ContactFinder contact_finder() {
  // The contact file's criteria name contact fields, the company file's company fields: each
  // file keeps its own.
  auto criteria = std::make_shared<std::array<Criteria, 2>>();
  return [criteria](const records::FindContext& context, records::FindRequest request) {
    return find((*criteria)[context.company_file ? 1 : 0], context, request);
  };
}

}  // namespace reports
