// The company screen as the main loop's record screen of a company database (selection code 13).
#pragma once

#include "core/session/function_registry.h"

namespace records {

void register_company_functions(core::FunctionRegistry& registry);

}  // namespace records
