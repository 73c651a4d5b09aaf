// The code tables as functions of the main loop: selection codes 11 and 12 open the table of the
// highlighted item of the first and of the second Codes menu.
#pragma once

#include "core/session/function_registry.h"
#include "records/codes/code_tables.h"

namespace records {

// The current database as the code tables see it.
CodeDatabase code_database(const core::SessionState& session);

void register_code_functions(core::FunctionRegistry& registry);

}  // namespace records
