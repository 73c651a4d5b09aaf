// The lookup dialog of the contact and company screens, and the lists and browsing it leads to.
//
// The screens call these for F7 (find: the dialog, then a list or a browse), Alt-F7 (the list of
// the last find again, without the dialog) and PgDn / PgUp (the next or previous record by the
// browse criterion). What a screen hands in is a LookupContext: the open data file, the
// dictionary, the file's lookup keys, which database kind it is, and the see rule as a callback.
// The criteria are the screen's own (LookupSlots), kept while the program runs.
//
// The dialog (forms "KWPM15" contacts, "KWPM16" companies; the second condition on "KWPM14" and
// "KWPM13"):
//   - lists the lookup keys, one a row from row 7 (names of 15 characters), the current key's test
//     at column 21 and its value at column 26;
//   - Enter, Tab and Right go forward between test and value, Shift-Tab and Left back (wrapping);
//     Up, Down, Home and End move between keys (wrapping); a new key resets the test to "PM" and
//     clears the value;
//   - the test is one of "/PM/NE/GT/LT/GE/LE/EQ/NF/SF/" (F7 lists the "Tests" of CODES.SYS); the
//     value is entered by the key field's type, F5 giving today's date on a date key; F1 shows help
//     "FL-034" (test) or "FL-035" (value); a record number (key 0) is put into its key form;
//   - F3 switches to the second condition and back; F2 there clears it; a second condition on the
//     key being edited is refused with message 538;
//   - Esc and F10 cancel; F9 asks message 127 ("F" browses forward, anything else lists); PgDn,
//     PgUp and F7 end the dialog with that key. On a list or browse request the criterion is
//     finished (prepare_start_key) and stored in the list slot (F7) or the browse slot (PgDn,
//     PgUp), and the key number is remembered for next time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "layouts/list_layout.h"
#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "reports/selection/lookup_criterion.h"
#include "screen/output/dictionary.h"

namespace reports {

inline constexpr int kMsgBrowseOrList = 127;
inline constexpr int kMsgSecondOnKey = 538;
inline constexpr int kMsgSearching = 119;
inline constexpr int kMsgNoMoreRecords = 122;
inline constexpr int kMsgHeldByAnother = 486;  // %s: the record number
inline constexpr int kMsgListPage = 554;
inline constexpr int kMsgListLast = 555;
inline constexpr int kMsgStopScan = 18;        // Esc during a scan: Esc again stops it
inline constexpr int kMsgNothingListed = 21;

inline constexpr int kFirstKeyRow = 7;
inline constexpr int kTestColumn = 21;
inline constexpr int kValueColumn = 26;
inline constexpr int kSpinnerRow = 22;
inline constexpr int kSpinnerColumn = 15;
inline constexpr int kListLines = 16;
inline constexpr int kListPagesKept = 10;

// One lookup key of the file: its key number and the dictionary field it is built on.
struct LookupKey {
  int key_number = 0;
  screen::FieldDefinition field;
  std::size_t width() const;  // the key's width in bytes: the field's storage size
};

// The lookup keys of a database's main file: key 0 is the record number (the dictionary's first
// field), and keys 1 on are the lookup fields the dictionary record lists (its byte 18 holds their
// count, at most 8, and bytes 19 on the place of each one's field). A place outside the dictionary
// ends the list.
std::vector<LookupKey> lookup_keys(const screen::Dictionary& dictionary);

struct LookupContext {
  int file_number = 0;                          // the open contact (or company) file
  const screen::Dictionary* dictionary = nullptr;
  std::vector<LookupKey> keys;
  bool company_database = false;                // the company forms, and "for this company"
  std::function<bool(bytes::ConstBytes record)> may_see;  // the see rule; none sees everything
  std::string dictionary_file;                  // DDB.SYS / DCB.SYS: field list, coded fields
  std::string code_file;                        // the database's code file (P3.DAT): code lists
  // In network mode the record a list or browse hands back is locked for this user. A lookup that
  // only wants a record's number (a contact's company) leaves it unlocked: the file's one lock
  // may be the caller's own on another record.
  bool lock_found = true;
};

struct LookupSlots {
  LookupCriterion list;
  LookupCriterion browse;
  int remembered_key = 0;  // the key number offered first (the digit of the current settings)
  bool browse_last = false;  // the dialog starts from the criterion it filled in last
};

// Runs the dialog; answers kF7 (list), kPgDn or kPgUp (browse), or kEsc (nothing).
terminal::Key lookup_dialog(const LookupContext& context, LookupSlots& slots);

// What a browse step or a list ended with.
enum class LookupResult {
  found,     // the record is in the buffer (locked in network mode)
  none,      // no record matched (message 122 or 21 shown)
  stopped,   // the user stopped the scan (Esc, Esc)
  new_record,  // F3 in a list: the screen starts a new contact
  cancelled,   // Esc in a list
  failed,    // a record error, shown through check_io
};

// The next (forward) or previous record by the criterion, from where the last step stood (the
// start key on the first). Records the see rule refuses and records another user holds
// (message 486) are passed over.
LookupResult browse_step(const LookupContext& context, LookupCriterion& criterion, bool forward,
                         std::span<std::uint8_t> record);

// The columns of a list line, from the list layout record ("07" / "37").
struct ListColumn {
  std::size_t offset = 0;  // from the data record's first byte
  int width = 0;
  int decimals = 0;
  int type = 0;
};
struct ListLayout {
  std::vector<ListColumn> columns;  // up to 8 with a width
  std::string heading;              // the list heading ("10" / "40"), blank when missing
};
ListLayout list_layout(bytes::ConstBytes layout_record, bytes::ConstBytes heading_record);

// One line of the list for a record: each column by its type, one blank between columns.
std::string list_line(const ListLayout& layout, bytes::ConstBytes record);

// Lists the records that match the criterion, 16 lettered lines a page; a letter chooses (the
// record is read into the buffer), PgUp goes back (ten pages kept), F3 asks for a new record.
LookupResult show_list(const LookupContext& context, const LookupCriterion& criterion, const ListLayout& layout,
                       std::span<std::uint8_t> record);

}  // namespace reports
