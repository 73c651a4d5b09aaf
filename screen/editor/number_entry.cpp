// Number entry; see value_entry.h.
//
// The number is typed over its display form, W = number_width(digits, decimals) columns: the
// characters of a number overwrite the one at the cursor, any other character sends the cursor
// back to the first column. The typed text is read only when the entry ends, and only when it
// differs from the display form the entry began with: a user who merely passes through a field
// leaves its value as stored, even one that its display form rounds or cannot show.
#include <algorithm>
#include <string>

#include "screen/editor/entry_checks.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/national_settings.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"
#include "screen/editor/value_entry.h"
#include "screen/output/wait_key.h"

namespace screen {
namespace {

using terminal::Key;

// Edits text until a key ends the entry; answers that key.
Key edit_number_text(std::string& text, int row, int column, int decimals, const NationalSettings& national) {
  const int width = static_cast<int>(text.size());
  int cursor = 0;
  for (;;) {
    detail::draw_entry_window(row, column, text, cursor);
    const Key key = wait_key(row, column + cursor);
    switch (key) {
      case terminal::kBackspace:
        if (cursor == 0) return terminal::kLeft;
        --cursor;
        text.erase(static_cast<std::size_t>(cursor), 1);
        text += ' ';
        continue;
      case terminal::kDel:
        text.erase(static_cast<std::size_t>(cursor), 1);
        text += ' ';
        continue;
      case terminal::kIns:
        text.insert(static_cast<std::size_t>(cursor), 1, ' ');
        text.pop_back();
        continue;
      case terminal::kLeft:
        if (cursor == 0) return key;
        --cursor;
        continue;
      case terminal::kRight:
        cursor = std::min(cursor + 1, width - 1);
        continue;
      case terminal::kEnter:
        if (cursor != 0) std::fill(text.begin() + cursor, text.end(), ' ');
        return key;
      default: break;
    }
    switch (number_key_use(key, decimals, national)) {
      case NumberKeyUse::end: return key;
      case NumberKeyUse::type_over:
        text[static_cast<std::size_t>(cursor)] = static_cast<char>(key);
        if (++cursor == width) return terminal::kEnter;
        break;
      case NumberKeyUse::first_column: cursor = 0; break;
    }
  }
}

// The entry loop of both: edits the display form until the typed text is accepted.
template <class T, class Complete>
Key enter_numeric(T& value, int row, int column, int digits, int decimals, Complete complete) {
  const NationalSettings& national = ui().national;
  show_clock();
  for (;;) {
    const std::string shown = format_number(static_cast<double>(value), digits, decimals);
    std::string text = shown;
    const Key key = edit_number_text(text, row, column, decimals, national);
    if (text == shown) {
      // Nothing was typed: the value stays exactly as stored, also when its display form rounds it
      // or shows asterisks (reading that text back would change or zero it).
      detail::draw_value(row, column, shown);
      return key;
    }
    const EntryOutcome<T> outcome = complete(text);
    if (outcome.accepted()) {
      value = *outcome.value;
      detail::draw_value(row, column, format_number(static_cast<double>(value), digits, decimals));
      return key;
    }
    message_box(outcome.refusal.message, outcome.refusal.args);
  }
}

}  // namespace

Key enter_number(double& value, int row, int column, int digits, int decimals) {
  return enter_numeric(value, row, column, digits, decimals,
                       [&](std::string_view text) { return complete_number_entry(text, digits, decimals); });
}

Key enter_integer(int& value, int row, int column, int digits, int storage_bytes) {
  return enter_numeric(value, row, column, digits, 0, [&](std::string_view text) {
    return complete_integer_entry(text, digits, storage_bytes);
  });
}

}  // namespace screen
