// Asking for a blank date value on the screen.
#include "reports/selection/date_question.h"

#include <array>
#include <string>

#include "platform/bytes/text.h"
#include "screen/editor/value_entry.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"

namespace reports {

// Builds the callback that asks for one date on a row of its own: it saves the row, shows the
// question, edits eight blanks and puts the row back before answering. The screen is looked up at
// each call, not when the callback is made.
AskDate ask_date_on_screen() {
  return [](const SelectionField& field, std::string_view test) -> std::optional<std::string> {
    screen::Context& c = screen::ui();
    screen::SavedRegion row;
    (void)screen::save_region({kDateQuestionRow, 0, 1, terminal::kScreenColumns}, row);
    c.cells->clear({kDateQuestionRow, 0, 1, terminal::kScreenColumns}, c.colours.fill());
    const std::string question = bytes::padded(field.name, 15) + " " + bytes::padded(test, 2) + ":";
    c.cells->write_text(kDateQuestionRow, kDateQuestionColumn, question, c.colours.on_fill(c.colours.message));
    std::array<std::uint8_t, 8> date{};
    date.fill(' ');
    const int column = kDateQuestionColumn + static_cast<int>(question.size()) + 1;
    terminal::Key k;
    // Another ending key starts the entry again on the same bytes, so what was stored so far is
    // kept.
    do {
      k = screen::enter_date(date, kDateQuestionRow, column);
    } while (k != terminal::kEsc && k != terminal::kEnter && k != terminal::kTab && k != terminal::kRight);
    screen::restore_region(row);
    // Esc alone gives no answer; with the other three keys the eight characters are returned as
    // they stand.
    if (k == terminal::kEsc) return std::nullopt;
    return std::string(date.begin(), date.end());
  };
}

}  // namespace reports
