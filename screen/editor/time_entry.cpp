// Time entry; see value_entry.h.
#include <string>

#include "screen/editor/entry_checks.h"
#include "screen/editor/field_value.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/editor/text_entry.h"
#include "screen/editor/value_entry.h"
#include "screen/editor/value_parts.h"

namespace screen {

// Edits a four-byte time through a text copy, looping until complete_time_entry accepts it. Only
// then are the record's bytes written and the ending key answered; the key of a refused pass is
// dropped.
terminal::Key enter_time(bytes::Bytes time, int row, int column) {
  if (time.size() != 4) return terminal::kEsc;
  // Built once, outside the loop, so after a refusal editing resumes from the working text, not
  // the stored time.
  std::string text = time_entry_text(as_chars(time));
  for (;;) {
    detail::draw_value(row, column, show_time(text));
    const terminal::Key key = detail::edit_parts(text, kTimeEntryParts, row, column, 'Z', {},
                                                 {terminal::kEnter, terminal::kRight}, {terminal::kLeft});
    const EntryOutcome<std::string> outcome = complete_time_entry(text);
    if (outcome.accepted()) {
      detail::store_text(time, *outcome.value);
      detail::draw_value(row, column, show_time(*outcome.value));
      return key;
    }
    message_box(outcome.refusal.message, outcome.refusal.args);
  }
}

}  // namespace screen
