// The date entry of a criterion value.
//
// As the ordinary date entry (three parts in the order of EURODATE, "YYYYMMDD" shown for a blank,
// F5 for today with the hint "Today's Date" at row 22, column 65, "~" making a date pattern and a
// part below 1 a date relative to today), with these differences: "?" may be typed as well, and
//   - a value whose year part begins with "?" is stored as typed (the shown letters of untyped
//     places as blanks), for the run to compare as text;
//   - in a date pattern, a year part without a number becomes "????" when it holds a "?", else
//     "~~~~";
//   - a "?" anywhere else (the month or the day, or inside a year that begins with a digit) is not
//     a date and is refused like any impossible date (message 38).
#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/entry_checks.h"

namespace reports {

inline constexpr std::string_view kCriterionDateCharacters = "01234567890~-? ";

// The stored 8 characters for a finished working text (stored order, "YYYYMMDD" letters where
// nothing was typed), or the refusal.
screen::EntryOutcome<std::string> complete_criterion_date(std::string_view text, screen::Date today);

// Edits the 8 bytes of a criterion's date value at (row, column); answers the ending key.
terminal::Key enter_criterion_date(bytes::Bytes date, int row, int column);

}  // namespace reports
