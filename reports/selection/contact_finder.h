// F7, Alt-F7, PgDn and PgUp of the contact and company screens: the finder the screens call
// through their seam (records::set_contact_finder).
//
// F7 runs the lookup dialog on the contact file's lookup keys and then what the dialog asked for:
// a list (the record chosen is shown, F3 there starts a new contact) or a browse forward or back
// from the value (the first record that passes is shown). Alt-F7 shows the list of the last find
// again without the dialog (the dialog when there was none yet). PgDn and PgUp browse by the last
// browse criterion; before a find set one, the finder answers no_criterion and the screen walks the
// record numbers itself. The criteria, and the key offered first, are kept for the life of the
// finder, as the screens keep theirs, apart for the contact file and the company file: the
// company screen's lookup runs on the company file's keys with the company forms.
//
// In a company database two more requests: company_contacts lists the contacts of one company by
// the contact file's company-number key (EQ on the company's number), without touching the
// screen's criteria; find_company runs the company lookup dialog ("KWPM16") on the company file
// and its list (layout "37", heading "40") and answers the chosen company's number, leaving the
// company unlocked.
//
// Everything else the finder needs (the open contact or company file, the dictionary, the code file, the list
// layout and heading, the see rule) comes with each call in the screen's FindContext.
#pragma once

#include "records/contacts/contact_screen.h"

namespace reports {

records::ContactFinder contact_finder();

}  // namespace reports
