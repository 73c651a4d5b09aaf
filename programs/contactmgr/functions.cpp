// The subsystems' registrations (see functions.h).
#include "programs/contactmgr/functions.h"

#include "devices/printer_test.h"
#include "records/codes/code_functions.h"
#include "records/companies/company_functions.h"
#include "reports/selection/contact_finder.h"
#include "records/contacts/contact_functions.h"
#include "records/contacts/contact_screen.h"

namespace contactmgr {

// One call a subsystem, in the order of the layers, e.g. records::register_functions(registry).
void register_functions(core::FunctionRegistry& registry) {
  devices::register_functions(registry);
  records::register_code_functions(registry);
  records::register_contact_functions(registry);
  records::register_company_functions(registry);
  records::set_contact_finder(reports::contact_finder());
}

}  // namespace contactmgr
