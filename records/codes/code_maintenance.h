// The maintenance screen of one code table: find, add, change, delete and list its codes.
//
// While no code is on the screen only the code field is entered; F7 there lists the table. A code
// entered is locked at once (message 55 when another user holds it; a new code is reserved by the
// record layer's placeholder), then read: a code found shows its values, a new one the form's
// defaults. From then on the code stays fixed until it is saved (F6, F10, PgUp, PgDn), deleted (F2,
// "Y" at message 82) or cleared (Esc), each of which releases the lock.
//
//   F6        save; then a window asks for the next code ("Enter a new" ... " Code:")
//   F7        on a country's address block line: a field from the dictionary, added as "[n]"
//   F8        print this table's list or every table's
//   F10       save and clear; without a code on the screen, leave
//   PgUp/PgDn save, clear and show the previous / next code of the table (message 358 at the ends)
//   Esc       clear; without a code on the screen, leave
//
// A representative's description is the first 20 characters of its name; a representative read
// shorter than 330 bytes is raised to 330 with its name taken from the description. A country whose
// address block was changed asks (message 550) whether every country gets the same block.
#pragma once

#include "records/codes/code_tables.h"

namespace records {

inline constexpr int kMsgCodeLocked = 55;
inline constexpr int kMsgConfirmDelete = 82;
inline constexpr int kMsgNoMoreCodes = 358;
inline constexpr int kMsgCopyAddressBlock = 550;
inline constexpr int kMsgCopyingAddressBlock = 551;

// Runs the screen of table `number` (0 to 8 built in, 9 to 29 user-defined); a number without a
// table ends it at once.
void maintain_codes(const CodeDatabase& database, int number);

// The table a Codes menu item opens: item n of the first group is built-in table n, item n of the
// second group user-defined table 9 + n.
int table_of_menu_item(int group, int item);

}  // namespace records
