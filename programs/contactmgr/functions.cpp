// The subsystems' registrations (see functions.h).
#include "programs/contactmgr/functions.h"

namespace contactmgr {

// One call a subsystem, in the order of the layers, e.g. records::register_functions(registry).
// No subsystem above core provides a function of the main loop yet.
void register_functions(core::FunctionRegistry& /*registry*/) {}

}  // namespace contactmgr
