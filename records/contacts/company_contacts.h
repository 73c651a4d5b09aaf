// The contact screen of a company database, run from the company screen for one company.
//
// The company screen hands over its company buffer (5,290 bytes; a blank record number means no
// company, as F4 on the empty company screen gives) and its open company file. With a company and
// no first contact, the company's contacts are found by the contact file's company-number key:
// none starts a new contact for the company, one is shown, several are listed. The company stays
// locked by the company screen while this screen runs.
//
// On return the buffer holds the company of the last contact shown (another company's contact may
// have been found), so that the company screen can lock and show it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/session/session_state.h"

namespace records {

struct CompanyContacts {
  std::vector<std::uint8_t>& company;  // the company screen's buffer, read and replaced
  int companies_file = 0;              // the company screen's open P2.DAT
  std::string first_contact;           // a contact to show first; empty: the company's contacts
};

void company_contact_screen(core::SessionState& session, CompanyContacts& context);

}  // namespace records
