// Registration of the contact screen; see contact_functions.h.
#include "records/contacts/contact_functions.h"

#include "records/contacts/contact_screen.h"

namespace records {

void register_contact_functions(core::FunctionRegistry& registry) {
  registry.add_record_screen(core::Database::kContacts,
                             [](const core::FunctionCall& call) { contact_screen(call.session); });
}

}  // namespace records
