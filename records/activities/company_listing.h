// The activity listing of a company: every activity of every contact of the company, read by the
// activity file's key 1 (the company number), each entry with a line naming its contact.
//
// Called by the company screen with its company record. It answers 'C' with the record number of
// the contact of the activity under the cursor when the user wants that contact, or the key that
// closed the listing.
#pragma once

#include <string>

#include "core/session/session_state.h"
#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"

namespace records::activities {

struct CompanyListingResult {
  terminal::Key key = terminal::kEsc;  // 'C' when a contact was chosen
  std::string contact;                 // that contact's record number
};

CompanyListingResult company_activity_listing(core::SessionState& session, bytes::ConstBytes company);

}  // namespace records::activities
