// Registration of the company screen; see company_functions.h.
#include "records/companies/company_functions.h"

#include "records/companies/company_screen.h"

namespace records {

void register_company_functions(core::FunctionRegistry& registry) {
  registry.add_record_screen(core::Database::kCompanies,
                             [](const core::FunctionCall& call) { company_screen(call.session); });
}

}  // namespace records
