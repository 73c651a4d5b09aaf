// Date entry; see value_entry.h.
#include <string>

#include "screen/editor/entry_checks.h"
#include "screen/editor/field_value.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"
#include "screen/editor/today.h"
#include "screen/editor/value_entry.h"
#include "screen/editor/value_parts.h"

namespace screen {

// Runs the entry of one stored date: the caller's 8 bytes are edited as text and written back only
// when the entry is accepted or F5 takes today's date. The loop draws, edits and checks until one
// of these happens, so a refused entry shows its message and is edited again. The rows under the
// hint are saved first and restored at the end.
terminal::Key enter_date(bytes::Bytes date, int row, int column) {
  constexpr std::size_t kDateSize = 8;
  if (date.size() != kDateSize) return terminal::kEsc;
  Context& c = ui();
  SavedRegion hint_rows;
  save_region({kTodaysDateRow, 0, 2, terminal::kScreenColumns}, hint_rows);
  c.cells->write_text(kTodaysDateRow, kTodaysDateColumn, kTodaysDateHint, c.colours.on_fill(c.colours.frame));

  std::string text = date_entry_text(as_chars(date));
  terminal::Key key = terminal::kEsc;
  for (;;) {
    detail::draw_value(row, column, show_date(text, c.national));
    key = detail::edit_parts(text, date_entry_parts(c.national), row, column, 'C', kDatePartCharacters,
                             {terminal::kEnter, terminal::kRight}, {terminal::kLeft}, terminal::kF5);
    if (key == terminal::kF5) {
      detail::store_text(date, stored_date(session_today()));
      // The caller sees Enter, so F5 finishes the field just as an accepted entry does.
      key = terminal::kEnter;
      break;
    }
    const EntryOutcome<std::string> outcome = complete_date_entry(text, session_today());
    if (outcome.accepted()) {
      detail::store_text(date, *outcome.value);
      break;
    }
    message_box(outcome.refusal.message, outcome.refusal.args);
  }
  // Drawn from the stored bytes because F5 stores today's date without updating text.
  detail::draw_value(row, column, show_date(as_chars(date), c.national));
  restore_region(hint_rows);
  return key;
}

}  // namespace screen
