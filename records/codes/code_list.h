// The printed code list: one table, or every table of the database, page by page.
//
// Each page opens with three heading lines of 80 columns: the date (9 characters) at column 10,
// the title centred on column 45 and "Page: " with the page number at column 70; the database line
// ("%s Database" of the owner's company, or the fixed text of a company database) centred on
// column 45; and a rule of 70 "-" from column 10. A page holds 59 lines on a printer and 20 on the
// screen; a representative or a country starts a new page when fewer than 10 lines are left. Each
// page after the first opens with the end-of-page control, the first too when the list is not the
// first of a run of tables.
//
// Before each code the printer must be ready (a user who gives up stops the list), and a key
// pressed meanwhile shows message 18, where Esc stops the list.
//
// Every table's list goes in the order of its codes (key 0). Representatives print their dialling
// details, title, company and address (a company database only the first four lines), countries
// their address block template.
#pragma once

#include <string>
#include <string_view>

#include "records/codes/code_list_output.h"
#include "records/codes/code_tables.h"

namespace records {

inline constexpr int kMsgStopList = 18;    // a key pressed while printing
inline constexpr int kMsgPrinting = 233;   // shown while the list goes to a printer or a file
inline constexpr std::string_view kChoiceForm = "UCFMYY";
inline constexpr std::string_view kCompanyListHeading = "Quorvane Partners, Inc.";

// What every page of a run shows besides the table.
struct ListHeading {
  std::string date;          // 9 characters
  std::string database_line; // centred on column 45
};
ListHeading list_heading(const CodeDatabase& database);

// The 9-character date of the heading ("15-Feb-93") from the session's clock.
std::string list_date_text();

// Prints one table's list. Answers 0 when the user stopped it, 1 otherwise.
int print_codes(int code_file, const CodeTable& table, bool eject, const ListHeading& heading,
                bool company_database, CodeListOutput& output);

// Prints every table in the order activity, follow-up, rep, state, group, country, prefix, title,
// folder, then the user-defined tables 9 to 29 that exist. Answers 0 when the user stopped it.
int print_all_codes(int code_file, const CodeDatabase& database, CodeListOutput& output);

// F8 of the maintenance screen: the choice form (this table or all tables; Esc or F10 leaves),
// the destination, then the list. The caller reads its own form again afterwards.
void print_code_list(int control_file, int code_file, const CodeDatabase& database, const CodeTable& table);

}  // namespace records
