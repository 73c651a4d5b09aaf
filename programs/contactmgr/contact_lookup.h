// The contact screen's finder: the lookup dialog of the selection subsystem, its lists and its
// browsing, behind the seam the contact screen offers (records::set_contact_finder).
//
// The criteria of the dialog are kept for the rest of the run, so that Alt-F7 lists the last find
// again and PgDn and PgUp go on by the browse criterion of the last find. Before any find set
// one, a browse is left to the screen, which walks the record numbers.
#pragma once

#include "records/contacts/contact_screen.h"

namespace contactmgr {

records::FindResult find_contact(const records::FindContext& context, records::FindRequest request);

}  // namespace contactmgr
