// The contact screen of a company database; see company_contacts.h.
#include "records/contacts/company_contacts.h"

#include "records/contacts/contact_screen_state.h"
#include "screen/output/messages.h"

namespace records {

// Not built yet: the company screen's F3 and F4 say that the function is not available.
void company_contact_screen(core::SessionState&, CompanyContacts&) {
  screen::message_box(kMsgNotAvailable);
}

}  // namespace records
