// Help pages: the pages of HELP.SYS shown over the screen's working area.
//
// Every form field, function key and menu carries a 6-character help identifier ("FL-157",
// "FK-330", "MN-064"); F1 on a field, or Shift with a function key, shows its page. Pages are
// chained to a previous and a next page, which PgUp and PgDn show; any other key leaves, and the
// screen comes back exactly as it was.
//
// HELP.SYS is a read-only data file of the program directory (the current directory); its record
// is in layouts/help_layout.h.
//
// The page text is written like a form text (form_drawing.h): Esc, a column byte and a row byte
// move the writing place, every other byte is one character. A site edits these pages, so the text
// is trusted for nothing: it ends at its NUL or at the record's end, whichever comes first; a page
// that does not begin with a position starts at the working area's top left; a move cut short by
// the end of the record ends the text; positions off the screen write nothing.
//
// The help area is rows 4 to 20, or rows 3 to 21 on a framed screen (one that shows the vertical
// line 0xB3 at row 3, column 0), and columns 1 to 78; it is cleared in the fill attribute and the
// text drawn in fill + normal. Rows 22 and 23 ask for the next step: message 20 (a page alone),
// 35 (a previous page only), 36 (a next page only) or 37 (both).
//
// All identifiers that begin with "FLD#" share one page: "FLD#" followed by "??".
#pragma once

#include <string>
#include <string_view>

#include "layouts/help_layout.h"
#include "platform/bytes/record_bytes.h"

namespace screen {

// The prompts under a help page.
inline constexpr int kMsgHelpAlone = 20;
inline constexpr int kMsgHelpPreviousOnly = 35;
inline constexpr int kMsgHelpNextOnly = 36;
inline constexpr int kMsgHelpBoth = 37;

// The key a help identifier is looked up by: the identifier blank-padded (or cut) to 6
// characters, with "??" for the fifth and sixth characters of an identifier beginning "FLD#".
std::string help_key(std::string_view help_id);

// Shows the page of help_id and its chain until the user leaves, then puts the screen back.
// Answers 1 when help was shown; 0 for a blank identifier, a help file that cannot be opened, no
// memory for the saved screen (message 30 is shown), or a page not in the file (also one reached
// with PgUp or PgDn: the screen is put back as it was).
int show_help(std::string_view help_id);

}  // namespace screen
