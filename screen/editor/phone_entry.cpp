// Telephone number entry; see value_entry.h.
#include <string>

#include "screen/editor/entry_checks.h"
#include "screen/editor/field_value.h"
#include "screen/output/field_formats.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"
#include "screen/editor/value_entry.h"
#include "screen/editor/value_parts.h"

namespace screen {

// Edits a telephone number in one of two ways, chosen by the national settings. With euro_phone
// the record's bytes go straight to enter_text; otherwise a string copy is edited part by part,
// then written back and redrawn.
terminal::Key enter_phone(bytes::Bytes phone, int row, int column) {
  if (phone.size() != kEuroPhoneWidth) return terminal::kEsc;
  const NationalSettings& national = ui().national;
  if (national.euro_phone) return enter_text(phone, row, column, static_cast<int>(kEuroPhoneWidth), 'A');

  std::string text(as_chars(phone));
  detail::draw_value(row, column, show_phone(text, national));
  const terminal::Key key =
      detail::edit_parts(text, kPhoneEntryParts, row, column, 'Z', {},
                         {terminal::kTab, terminal::kEnter, terminal::kRight}, {terminal::kShiftTab, terminal::kLeft});
  // The copy is stored without a check, whichever key ended the entry, Esc included.
  detail::store_text(phone, text);
  detail::draw_value(row, column, show_phone(text, national));
  return key;
}

}  // namespace screen
