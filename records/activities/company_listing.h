// The activity listing of a company: every activity of every contact of the company, read by the
// activity file's key 1 (the company number), each entry with a line naming its contact.
//
// Called by the company screen with its company record. It answers 'C' with the record number of
// the contact of the activity under the cursor when the user wants that contact, or the key that
// closed the listing. The listing opens the database's P1.DAT, P3.DAT and P4.DAT read-only (the
// company screen's own opens of them are shared and stay open), reads the contacts without locking
// them, and changes nothing; listing_screen.h says which keys it has.
//
// The line naming an activity's contact: its name (prefix, first name, initial, last name) in 35
// characters, its telephone in 20 (the national format unless the contact's country keeps
// telephones free-form) and the 4 characters after the telephone, its extension:
//   "       Contact: MS. Beatrix Q. Ashcombe             (617) 555-0123       214 "
// A contact not on file is named by its number in its place.
#pragma once

#include <string>
#include <string_view>

#include "core/session/session_state.h"
#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"

namespace records::activities {

struct CompanyListingResult {
  terminal::Key key = terminal::kEsc;  // 'C' when a contact was chosen
  std::string contact;                 // that contact's record number
};

CompanyListingResult company_activity_listing(core::SessionState& session, bytes::ConstBytes company);

inline constexpr std::string_view kContactNotFound = "Record %10.10s Not Found%8s";

std::string company_contact_line(bytes::ConstBytes contact);
std::string missing_contact_line(std::string_view contact_number);

}  // namespace records::activities
