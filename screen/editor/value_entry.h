// The entry routines of the stored value forms: dates, times, telephone numbers and numbers.
//
// Each edits a value in place at (row, column), shows the result in its display form (fill +
// highlight) and answers the key that ended the entry. A value is stored only once the entry is
// valid: a refused date (message 38), time (39) or number (34 or 45) is reported in a message box
// and the entry starts again; what the typed parts mean is entry_checks.h's business.
//
//   enter_date   three parts (month, day, year; day first with EURODATE) of "0-9 ~ -" and blank,
//                with the hint "Today's Date" at row 22, column 65 for F5, which puts today in and
//                ends as Enter. A "~" makes a date pattern; parts below 1 make a relative date.
//   enter_time   hours and minutes, digits and blank.
//   enter_phone  area code, exchange and line (10 digits, stored without punctuation); with
//                EUROPHON one 20-character upper-case text.
//   enter_number a number of `digits` integer digits and `decimals` decimals, typed over its
//                display form; when the display form is left as it was, the value is not changed
//                (a value the form rounds, or shows as asterisks, survives a pass through it).
// Between parts, Backspace and Left go back and Enter and Right go on (for phones also Tab and
// Shift-Tab); moving before the first part or past the last ends the entry with that key, and any
// other key ends it at once. A span of the wrong size (8, 4 and 20 bytes) is left alone and Esc
// is answered.
#pragma once

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"

namespace screen {

inline constexpr char kTodaysDateHint[] = "Today's Date";
inline constexpr int kTodaysDateRow = 22;
inline constexpr int kTodaysDateColumn = 65;

terminal::Key enter_date(bytes::Bytes date, int row, int column);
terminal::Key enter_time(bytes::Bytes time, int row, int column);
terminal::Key enter_phone(bytes::Bytes phone, int row, int column);
terminal::Key enter_number(double& value, int row, int column, int digits, int decimals);
// A number stored as a binary integer of storage_bytes (2 or 1), with no decimals: a value the
// field cannot hold is refused like one with too many digits (message 45).
terminal::Key enter_integer(int& value, int row, int column, int digits, int storage_bytes);

}  // namespace screen
