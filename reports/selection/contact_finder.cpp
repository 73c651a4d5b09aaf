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

// The company-number key of a company database's contact file, as a lookup key of the list: a
// text of the company number's width at its place in the contact.
LookupKey company_number_key(int key_number) {
  LookupKey key;
  key.key_number = key_number;
  key.field.number = 0;
  key.field.name = "Company Number";
  key.field.type = 1;
  key.field.length = static_cast<int>(records::contact_rec::company_number.width);
  key.field.value_offset = static_cast<int>(records::contact_rec::company_number.offset) - 2;
  return key;
}

records::FindResult result_of(LookupResult result, bytes::ConstBytes record) {
  records::FindResult out;
  if (result == LookupResult::found) {
    out.kind = records::FindResult::Kind::show;
    // A contact's and a company's record number lie at the same place.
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

// The contacts of one company, listed by the company-number key with EQ on the company's number;
// the criterion is the list's alone and leaves the screen's criteria as they are.
records::FindResult company_contacts(const records::FindContext& context) {
  if (context.dictionary == nullptr) {
    screen::message_box(kMsgNotAvailable);
    return {};
  }
  LookupContext lookup;
  lookup.file_number = context.contacts_file;
  lookup.dictionary = context.dictionary;
  lookup.keys = lookup_keys(*context.dictionary);
  lookup.keys.push_back(company_number_key(context.company_key));
  lookup.may_see = context.may_see;
  lookup.dictionary_file = context.dictionary_file;
  lookup.code_file = context.code_file;
  LookupCriterion criterion;
  criterion.key_number = context.company_key;
  criterion.value = context.company_number;
  criterion.value.resize(records::contact_rec::company_number.width, ' ');
  criterion.value_length = static_cast<int>(criterion.value.size());
  criterion.key_test = 6;  // EQ
  prepare_start_key(criterion, records::contact_rec::company_number.width);
  std::vector<std::uint8_t> record(records::contact_rec::kMaxLength, 0);
  return result_of(show_list(lookup, criterion, list_layout(context.list_layout, context.list_heading), record),
                   record);
}

// The company lookup: the dialog on the company file's lookup keys, then its list or the first
// company of its browse. Only the number is handed back; no company is locked.
records::FindResult find_company(Criteria& c, const records::FindContext& context) {
  if (context.company_dictionary == nullptr || context.companies_file == 0) {
    screen::message_box(kMsgNotAvailable);
    return {};
  }
  LookupContext lookup;
  lookup.file_number = context.companies_file;
  lookup.dictionary = context.company_dictionary;
  lookup.keys = lookup_keys(*context.company_dictionary);
  lookup.company_database = true;
  lookup.dictionary_file = context.company_dictionary_file;
  lookup.code_file = context.code_file;
  lookup.lock_found = false;
  std::vector<std::uint8_t> record(records::contact_rec::kMaxLength, 0);
  const terminal::Key key = lookup_dialog(lookup, c.slots);
  LookupResult result = LookupResult::none;
  if (key == terminal::kF7)
    result = show_list(lookup, c.slots.list, list_layout(context.company_list_layout, context.company_list_heading),
                       record);
  else if (key == terminal::kPgDn || key == terminal::kPgUp)
    result = browse_step(lookup, c.slots.browse, key == terminal::kPgDn, record);
  // F3 in the list asks for a new record, which a company lookup does not make.
  if (result == LookupResult::new_record) return {};
  return result_of(result, record);
}

}  // namespace

records::ContactFinder contact_finder() {
  // The contact file's criteria name contact fields, the company file's company fields: each
  // file keeps its own, and the company lookup of the contact screen shares the company file's.
  auto criteria = std::make_shared<std::array<Criteria, 2>>();
  return [criteria](const records::FindContext& context, records::FindRequest request) {
    if (request == records::FindRequest::company_contacts) return company_contacts(context);
    if (request == records::FindRequest::find_company) return find_company((*criteria)[1], context);
    return find((*criteria)[context.company_file ? 1 : 0], context, request);
  };
}

}  // namespace reports
