// Pick lists: the records of one table of a keyed file in a window beside the cursor, a page of 17
// lines at a time, each with its code and description, from which the user chooses one by letter.
//
// F7 on a code-lookup field opens the list of its table (the form's check data gives file, key
// prefix and description place); the list functions of other screens build a LookupSpec of their
// own. Without a value to fill the same list only browses the table.
//
// Notes on the behaviour:
//  1. The window stands at column 3 when the cursor is right of column 39, else at column 42,
//     moved left when needed so that its frame ends by column 78. It is value width + description
//     width + 4 wide, or value width + 20 when the description is narrower than 16. Its area
//     (rows 3 to 21) is saved first and put back at the end, whatever happened.
//  2. Description width: P3.DAT always 20; CODES.SYS by the table prefix (code_list_width); any
//     other file the width its LookupSpec gives, 0 meaning 20.
//  3. The list starts at the prefix followed by the value right-justified in its width. A record
//     with exactly that key (blank-padded to the file's key length, as every key of the system is
//     stored) means the value was found. Trailing blanks are taken off the start key, and a value
//     that still fills its whole width starts the list at the table's first entry instead.
//  4. Order: code tables (P3.DAT) with the environment variable NAME-SORT set list by description
//     (key 1: prefix, 20-character description, key 0) when the value was found, from that
//     value's description, or when there is no value part; definition files (P5.DAT, CP5.DAT)
//     whose title contains "Folder" list by folder (key 1). Everything else lists in key 0 order.
//  5. The code shown is the key after the prefix (key 0), from the key's 23rd character
//     (description order) or from its 8th (folder order), value width characters of it. The list ends at the end of the file or at the
//     first key that does not begin with the prefix.
//  6. After 17 lines, or as soon as a key is pressed (the key is dropped), message 19 (18 when
//     browsing) asks: Esc ends, the letter of a shown line chooses it (a value to fill only),
//     PgUp goes back a page (the last 10 pages are remembered), anything else shows the next page.
//     After a last page that was not answered yet: message 73, where a letter chooses and PgUp
//     goes back, or message 20 when browsing; anything else ends. A list without a single line
//     shows message 21.
//  7. A chosen code, as shown (blank-padded to the width), is written over the start of the
//     value and never past its end, and the ending key is 13. Without a choice the ending key is
//     0 and a value that was not found is blanked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/keys.h"
#include "screen/editor/entry_windows.h"  // the editor's form of pick_from_list
#include "screen/editor/form_record.h"

namespace screen {

inline constexpr int kMsgBrowseMore = 18;  // between pages of a browsed table
inline constexpr int kMsgBrowseEnd = 20;   // after the last page of a browsed table
inline constexpr int kMsgListEmpty = 21;   // no line to show
// Between pages and after the last one with a value to fill: kMsgListMore (19) and kMsgListEnd
// (73) of dictionary.h, the messages of the field picker.

inline constexpr int kPickListLines = 17;
inline constexpr int kPickListRow = 4;
inline constexpr int kPickListPagesKept = 10;

// The description width of the list of a LookupSpec (note 2).
int pick_description_width(const LookupSpec& spec);

// The width lists show descriptions of a CODES.SYS table in, by its prefix character.
int code_list_width(char prefix);

// Shows the list for value (std::nullopt browses); width is the value's width, which is also how
// many characters of each code are shown (0: the whole rest of key 0 after the prefix). Answers 1
// after showing the list, 0 when the file cannot be opened or there is no memory for the window's
// area (message 30); ending_key is 13 when a code was chosen, otherwise 0.
int pick_from_list(const LookupSpec& spec, std::optional<bytes::Bytes> value, int width, std::string_view title,
                   terminal::Key& ending_key);

// Reads the code record with key (into record) and starts sequential reading of the code table
// on key 1 at the record's prefix and description ("%c%20.20s"), so that the next read_forward
// goes on in description order from that record. Answers 0, or the status of the read or of
// start_read (other than its 4: the start key of a partial key is not itself a key).
recmgr::Status position_by_description(int file_number, std::string_view key, std::span<std::uint8_t> record);

}  // namespace screen
