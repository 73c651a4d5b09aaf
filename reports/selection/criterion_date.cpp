// The date entry of a criterion value.
#include "reports/selection/criterion_date.h"

#include <algorithm>

#include "screen/editor/text_entry.h"
#include "screen/editor/today.h"
#include "screen/editor/value_entry.h"
#include "screen/editor/value_parts.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"

namespace reports {
namespace {

// Turns the working text of a criterion's date into its eight stored characters, and runs the edit
// loop on the screen around that step. The completion sorts a text by where "?" and "~" stand:
// some forms are settled here, the rest go on to the ordinary date completion. The loop repeats
// until a text is accepted or the user presses Esc or F5, and the caller's bytes change on
// acceptance or F5.
constexpr std::size_t kDateSize = 8;
constexpr int kMsgImpossibleDate = 38;

// The working text with the shown letters of untyped places as blanks.
std::string typed_only(std::string_view text) {
  // Cut or filled to eight characters, so that the year and month-day slices below exist for a
  // short or empty text too.
  std::string out = std::string(text.substr(0, std::min(text.size(), kDateSize)));
  out.resize(kDateSize, ' ');
  for (char& c : out)
    if (c == 'Y' || c == 'M' || c == 'D') c = ' ';
  return out;
}

bool has_digit(std::string_view s) { return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

}  // namespace

screen::EntryOutcome<std::string> complete_criterion_date(std::string_view text, screen::Date today) {
  screen::EntryOutcome<std::string> out;
  const std::string typed = typed_only(text);
  const std::string_view year = std::string_view(typed).substr(0, 4);
  const std::string_view month_day = std::string_view(typed).substr(4);
  // Tested before "~", so "?99YMMDD" is accepted here as "?99" and five blanks, with no check of
  // the date itself.
  if (year[0] == '?') {
    if (month_day.find('?') != std::string_view::npos) {
      out.refusal = {kMsgImpossibleDate, {}};
      return out;
    }
    out.value = typed;
    return out;
  }
  // From here a "?" can stand in the second to fourth place of the year, no longer in the first.
  const bool question = year.find('?') != std::string_view::npos;
  if (month_day.find('?') != std::string_view::npos) {
    out.refusal = {kMsgImpossibleDate, {}};
    return out;
  }
  if (typed.find('~') != std::string::npos) {
    // A "?" beside a digit is refused even in a pattern, as in "199?~~~~".
    if (question && has_digit(year)) {
      out.refusal = {kMsgImpossibleDate, {}};
      return out;
    }
    // The pattern of the amounts, with a year without a number as "????" when it held a "?".
    std::string without_questions = typed;
    // The ordinary completion gets blanks for the "?"; the year is put back over its result once
    // the pattern is accepted.
    std::replace(without_questions.begin(), without_questions.end(), '?', ' ');
    screen::EntryOutcome<std::string> pattern = screen::complete_date_entry(without_questions, today);
    if (!pattern.accepted()) return pattern;
    if (question) pattern.value->replace(0, 4, "????");
    return pattern;
  }
  if (question) {
    out.refusal = {kMsgImpossibleDate, {}};
    return out;
  }
  // The text goes on with its shown letters, not as the blanked copy.
  return screen::complete_date_entry(text, today);
}

terminal::Key enter_criterion_date(bytes::Bytes date, int row, int column) {
  // A value of another size is left alone, and the caller sees Esc as if the user had cancelled.
  if (date.size() != kDateSize) return terminal::kEsc;
  screen::Context& c = screen::ui();
  screen::SavedRegion hint_rows;
  screen::save_region({screen::kTodaysDateRow, 0, 2, terminal::kScreenColumns}, hint_rows);
  c.cells->write_text(screen::kTodaysDateRow, screen::kTodaysDateColumn, screen::kTodaysDateHint,
                      c.colours.on_fill(c.colours.frame));
  const std::string_view stored(reinterpret_cast<const char*>(date.data()), date.size());
  std::string text = screen::date_entry_text(stored);
  terminal::Key key = terminal::kEsc;
  // A refused text stays in the working copy, so after the message the user corrects it instead of
  // starting over.
  for (;;) {
    screen::detail::draw_value(row, column, screen::show_date(text, c.national));
    key = screen::detail::edit_parts(text, screen::date_entry_parts(c.national), row, column, 'C',
                                     kCriterionDateCharacters, {terminal::kEnter, terminal::kRight},
                                     {terminal::kLeft}, terminal::kF5);
    if (key == terminal::kF5) {
      // Today replaces whatever was typed, without a check, and the caller is told Enter.
      screen::detail::store_text(date, screen::stored_date(screen::session_today()));
      key = terminal::kEnter;
      break;
    }
    if (key == terminal::kEsc) break;
    const screen::EntryOutcome<std::string> outcome = complete_criterion_date(text, screen::session_today());
    if (outcome.accepted()) {
      screen::detail::store_text(date, *outcome.value);
      break;
    }
    screen::message_box(outcome.refusal.message, outcome.refusal.args);
  }
  // Drawn from the stored bytes, not the working text, so after Esc the old value shows again.
  screen::detail::draw_value(row, column,
                             screen::show_date(std::string_view(reinterpret_cast<const char*>(date.data()), kDateSize),
                                               c.national));
  screen::restore_region(hint_rows);
  return key;
}

}  // namespace reports
