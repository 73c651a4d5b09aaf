// The screen frames, the title line, the date and the function header (see menu_frames.h).
#include "core/menus/menu_frames.h"

#include <array>

#include "platform/bytes/text.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/today.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"

namespace core {
namespace {

// The casts keep the byte value where char is signed: 196 is then held as -60, with the same eight
// bits.
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kTeeRight = static_cast<char>(195);  // the left end of a cross line
constexpr char kTeeLeft = static_cast<char>(180);   // its right end

constexpr int kTitleRow = 1;
constexpr int kCompanyRow = 2;
constexpr int kDateRow = 1;
// Right of columns 18 to 62, so the clearing in draw_title_line leaves the date standing.
constexpr int kDateColumn = 64;
constexpr int kUserRow = 23;
constexpr int kUserColumn = 2;
constexpr int kUpperCrossRow = 3;
constexpr int kLowerCrossRow = 21;
constexpr int kLastColumn = terminal::kScreenColumns - 1;
constexpr int kInnerWidth = terminal::kScreenColumns - 2;

// The colours are looked up at each call, so a change of colours shows in the next drawing.
std::uint8_t normal() { return screen::ui().colours.on_fill(screen::ui().colours.normal); }
std::uint8_t highlight() { return screen::ui().colours.on_fill(screen::ui().colours.highlight); }

// An odd spare column goes to the right: 13 characters on 80 columns start at 33, with 34 blanks
// after them. Text as wide as the screen or wider starts at column 0. The callers have already
// checked that there is a screen.
void write_centred(int row, std::string_view text, std::uint8_t attr) {
  const int width = static_cast<int>(text.size());
  const int column = width >= terminal::kScreenColumns ? 0 : (terminal::kScreenColumns - width) / 2;
  screen::ui().cells->write_text(row, column, text, attr);
}

// Replaces the cells at both ends of the row with tees, so it has to come after outer_lines, which
// would put plain vertical lines back there.
void cross_line(int row) {
  std::string line(terminal::kScreenColumns, kHorizontal);
  line.front() = kTeeRight;
  line.back() = kTeeLeft;
  screen::ui().cells->write_text(row, 0, line, normal());
}

void outer_lines() {
  terminal::Screen& cells = *screen::ui().cells;
  const std::string inner(kInnerWidth, kHorizontal);
  cells.write_text(0, 0, std::string(1, kTopLeft) + inner + kTopRight, normal());
  cells.write_text(terminal::kScreenRows - 1, 0, std::string(1, kBottomLeft) + inner + kBottomRight, normal());
  // The first and last rows are left out because their end cells already hold the corners.
  for (int row = 1; row < terminal::kScreenRows - 1; ++row) {
    cells.set_cell(row, 0, {kVertical, normal()});
    cells.set_cell(row, kLastColumn, {kVertical, normal()});
  }
}

// Row 2: the company name centred, message 3 and the database name at column 2.
void company_and_database(const SessionState& session) {
  // The company name goes first, so that the label and database name overwrite it where a long
  // name reaches them.
  write_centred(kCompanyRow, bytes::trimmed_blank_or_nul(session.company_name), normal());
  const int width = screen::show_message_at(kCompanyRow, 2, normal(), kMsgDatabaseLabel);
  // The name follows the label by the width that was drawn: a label 9 wide puts the blank at
  // column 11 and the name at 12.
  screen::ui().cells->write_text(kCompanyRow, 2 + width, " " + session.database_name, highlight());
}

}  // namespace

std::string date_text() {
  static constexpr std::array<std::string_view, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                            "Thursday", "Friday", "Saturday"};
  const screen::Date today = screen::session_today();
  const int day = screen::weekday(today);
  // A weekday outside 0 to 6 gives an empty name instead of an index past the array; the text then
  // begins with the blank before the date.
  const std::string_view name = (day >= 0 && day < 7) ? kDays[static_cast<std::size_t>(day)] : "";
  return std::string(name.substr(0, 3)) + " " + screen::show_date(screen::stored_date(today), screen::ui().national);
}

void draw_date() {
  // Without a screen the drawing functions return quietly, so they may be called before there is
  // one.
  if (screen::ui().cells == nullptr) return;
  screen::ui().cells->write_text(kDateRow, kDateColumn, date_text(), highlight());
}

void draw_user_line(const SessionState& session) {
  if (screen::ui().cells == nullptr) return;
  // As wide as the longest text, so that a shorter one never leaves part of the last behind.
  std::string shown = "       ";
  // Only the first three characters count, both in the test for no users and in what is shown:
  // "ABCD" appears as " (ABC)".
  if (std::string_view(session.rep_code).substr(0, 3) != kNoUsers) shown = " (" + session.rep_code.substr(0, 3) + ")";
  screen::ui().cells->write_text(kUserRow, kUserColumn, shown, normal());
}

void draw_title_line(const SessionState& session) {
  if (screen::ui().cells == nullptr) return;
  // 45 columns from 18 reach column 62, on rows 1 and 2. Where the menu bar is showing this wipes
  // its middle, so the caller has to draw the bar again, as rebuild_if_changed does.
  screen::ui().cells->clear({kTitleRow, 18, 2, 45}, screen::ui().colours.fill());
  write_centred(kTitleRow, "Vendalo 3 - " + bytes::trimmed_blank_or_nul(session.company_name), normal());
}

void draw_full_frame(const SessionState& session) {
  if (screen::ui().cells == nullptr) return;
  screen::ui().cells->clear_all(screen::ui().colours.fill());
  outer_lines();
  // Its clearing lies inside the frame, so the lines just drawn stay whole.
  draw_title_line(session);
  draw_date();
}

void draw_record_frame(const SessionState& session, std::string_view title) {
  if (screen::ui().cells == nullptr) return;
  screen::ui().cells->clear_all(screen::ui().colours.fill());
  outer_lines();
  cross_line(kUpperCrossRow);
  cross_line(kLowerCrossRow);
  write_centred(kTitleRow, bytes::trimmed_blank_or_nul(title), normal());
  company_and_database(session);
  draw_date();
}

// For use when the outer lines already stand: the clearing starts at column 1 and is kInnerWidth
// wide, which spares both vertical lines. It does wipe the inner part of the cross lines, so they
// are drawn again at the end.
void draw_function_header(const SessionState& session, std::string_view title) {
  if (screen::ui().cells == nullptr) return;
  screen::ui().cells->clear({1, 1, 23, kInnerWidth}, screen::ui().colours.fill());
  // The cut to 30 comes before the trimming, so blanks that the cut leaves at the end do not shift
  // the centring; a shorter or empty title passes through substr unharmed.
  write_centred(kTitleRow, bytes::trimmed_blank_or_nul(title.substr(0, 30)), normal());
  company_and_database(session);
  draw_date();
  cross_line(kUpperCrossRow);
  cross_line(kLowerCrossRow);
}

}  // namespace core
