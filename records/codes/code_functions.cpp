// Registering the code tables with the main loop.
#include "records/codes/code_functions.h"

#include "records/codes/code_maintenance.h"

namespace records {

// Turns a menu choice into a code table: the registered function takes the current database from
// the session and opens the table of the highlighted item.
CodeDatabase code_database(const core::SessionState& session) {
  CodeDatabase d;
  d.name = session.database_name;
  d.directory = session.database_directory;
  d.company = core::company_database(session);
  d.company_name = session.company_name;
  return d;
}

void register_code_functions(core::FunctionRegistry& registry) {
  for (const int group : {1, 2}) {
    const int code = group == 1 ? core::selection::kCodeTablesFirst : core::selection::kCodeTablesSecond;
    // group is captured by value because the function can be called after the loop variable is
    // gone.
    registry.add_function(code, [group](const core::FunctionCall& call) {
      maintain_codes(code_database(call.session), table_of_menu_item(group, call.highlighted_item));
    });
  }
}

}  // namespace records
