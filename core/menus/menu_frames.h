// The screen frames of the menus and the record screens: the lines around the screen, the title
// line, the date, and the header a function starts under.
//
// Every frame is drawn in the session's normal colour on the fill attribute, with the database
// name and the date in the highlight colour:
//   full frame     the screen cleared, a single line all round (218 196 191 / 179 / 192 196 217),
//                  the title line and the date;
//   title line     "Vendalo 3 - " and the company name, centred on row 1 (rows 1 and 2 are cleared
//                  between columns 18 and 62 first);
//   record frame   the full frame with cross lines on rows 3 and 21 (196, ends 195 and 180), the
//                  screen's own title centred on row 1, the company name centred on row 2, and
//                  message 3 with the database name at row 2, column 2;
//   function header  what a function chosen in the menus starts under: rows 1 to 23 cleared inside
//                  the frame, the item's text centred on row 1, then as the record frame (without
//                  drawing the outer lines again);
//   date           the day name's first three letters and the date in the national format at row
//                  1, column 64;
//   user line      " (%3.3s)" of the logged-on user's rep code at row 23, column 2, or blanks
//                  there when users are not in use.
#pragma once

#include <string>
#include <string_view>

#include "core/session/session_state.h"

namespace core {

// The company name shown while no database names one.
inline constexpr std::string_view kDefaultCompanyName = "Quorvane Partners, Inc.";

// The label in front of the database name on row 2.
inline constexpr int kMsgDatabaseLabel = 3;

void draw_full_frame(const SessionState& session);
void draw_title_line(const SessionState& session);
void draw_record_frame(const SessionState& session, std::string_view title);
void draw_function_header(const SessionState& session, std::string_view title);
void draw_date();
void draw_user_line(const SessionState& session);

// "%3.3s %s" of today's day name and date.
std::string date_text();

}  // namespace core
