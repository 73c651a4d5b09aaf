// The functions of contactmgr's main loop: every subsystem that provides one registers it here.
//
// Each subsystem has a register_functions(core::FunctionRegistry&) of its own; this file calls them
// all, so that adding a subsystem to contactmgr is one include and one call below and the main loop
// stays as it is. A function no subsystem registers says it is not available.
#pragma once

#include "core/session/function_registry.h"

namespace contactmgr {

void register_functions(core::FunctionRegistry& registry);

}  // namespace contactmgr
