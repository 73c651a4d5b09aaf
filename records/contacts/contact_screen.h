// The contact screen of a contact database: find, add, change, copy and delete contacts.
//
// Entered from the main loop with no record, the screen starts empty: the user types a record
// number (a new one starts a new contact with the defaults), F3 issues the next number, PgDn and
// PgUp browse in record-number order, F7 finds. A record on the screen is locked for this user;
// F10 saves it and clears the screen, Esc clears it without saving, and Esc on the empty screen
// leaves. The states, keys and sub-screens are described in contact_screen_state.h.
//
// Finding by lookup criteria is reached through a seam (set_contact_finder), which contactmgr fills
// with the lookup dialog. Without a finder F7 and Alt-F7 say that the function is not available;
// PgDn and PgUp walk the record numbers until a find has given them a browse criterion.
#pragma once

#include <functional>
#include <string>

#include "core/session/session_state.h"
#include "platform/bytes/record_bytes.h"
#include "screen/output/dictionary.h"

namespace records {

// Runs the screen until the user leaves it.
void contact_screen(core::SessionState& session);

// What the screen hands a finder: its open contact file and what it read when it opened. The
// company screen hands the same for its company file and the company dictionary.
struct FindContext {
  int contacts_file = 0;  // the screen's open file: contacts, or the companies of the company screen
  bool company_file = false;  // the company screen's company file: its own lookup forms and criteria
  const screen::Dictionary* dictionary = nullptr;  // nullptr: the database has none
  std::string dictionary_file;                     // DDB.SYS of the database
  std::string code_file;                           // P3.DAT of the database
  bytes::ConstBytes list_layout, list_heading;     // VOLUME.SYS "07" and "10"; empty when missing
  std::function<bool(bytes::ConstBytes record)> may_see;

  // In a company database: the contact file's company-number key and the company whose contacts
  // request company_contacts lists, and what request find_company searches: the company file, its
  // dictionary (DCB.SYS) and its list layout and heading (VOLUME.SYS "37" and "40").
  int company_key = 0;
  std::string company_number;
  int companies_file = 0;
  const screen::Dictionary* company_dictionary = nullptr;
  std::string company_dictionary_file;
  bytes::ConstBytes company_list_layout, company_list_heading;
};

enum class FindRequest {
  find,             // F7: the lookup dialog, then its list or browse
  repeat_list,      // Alt-F7: the list of the last find, without the dialog
  browse_forward,   // PgDn
  browse_backward,  // PgUp
  company_contacts, // the list of the company's contacts, by the company-number key
  find_company,     // the lookup dialog on the company file; the company chosen is not locked
};

// What a finder answers: a record number to show (its record may be locked for this user
// already; for find_company the company's number), a new record (contact or company) to start,
// nothing, or - for a browse before any find has set a browse criterion - that the screen browses
// by itself.
struct FindResult {
  enum class Kind { nothing, show, new_contact, no_criterion } kind = Kind::nothing;
  std::string number;
};
using ContactFinder = std::function<FindResult(const FindContext& context, FindRequest request)>;
void set_contact_finder(ContactFinder finder);

}  // namespace records
