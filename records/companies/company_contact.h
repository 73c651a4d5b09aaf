// A new contact of a company: what it takes from the company before the user types.
//
// When a company has no contacts yet, or the user adds one, the contact starts with the company's
// name, address and telephone (12-183, copied byte for byte: both records have that block's shape),
// its account rep, its fax number, its country code and its number as the contact's company
// number. Whether the contact goes on using the company address (offset 395) is the user's answer
// to "Use Company Address?   (Y/N)"; set_uses_company_address records it.
#pragma once

#include "platform/bytes/record_bytes.h"

namespace records {

inline constexpr const char* kUseCompanyAddress = "Use Company Address?   (Y/N)";

// Fills the new contact's fields from the company; the contact's own number and the fields the
// company does not give are left as they are.
void start_company_contact(bytes::Bytes contact, bytes::ConstBytes company);

// "Y" or "N" into the use-address byte.
void set_uses_company_address(bytes::Bytes contact, bool uses);

}  // namespace records
