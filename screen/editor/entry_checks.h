// The rules of the entry routines for dates, times, telephone numbers and numbers, without the
// screen: which keys a field takes, where each typed part lies, and what a finished entry stores.
//
// The interactive routines (enter_date, enter_time, enter_phone, enter_number and the text entry
// beneath them) keep a working text in the stored order, edit it a part at a time and hand it
// here when the user ends the entry; these pure functions turn it into the value to store or
// refuse it with the message to show (entry then starts again and nothing is stored).
//
// Keys: a character key that a field does not take is either ignored or ends the entry and goes
// back to the caller as a key. Every extended key (scan code x 256) ends an entry; of the
// characters, 0x80 and above end it, or with EUROCHAR only 0xC0 and above, the accented letters
// 0x80 to 0xB0 then being ordinary characters and 0xB1 to 0xBF ignored.
//
// Date (working text "YYYYMMDD" in the stored order, whatever order EURODATE shows the parts in):
//  1. with a "~" in any part, each part is read as a number and the result is the pattern of those
//     amounts (date_pattern);
//  2. otherwise every character but the digits and "-" counts as a blank, the parts are read as
//     numbers and a two-digit year is expanded (expand_year);
//  3. all three at least 1: a real calendar date (no 31 April, 29 February only in a leap year)
//     with a year of kFirstDateYear..kLastDateYear is stored, anything else is refused
//     (kMsgInvalidDate);
//  4. some part below 1: all three 0 give the empty date (8 blanks); otherwise the parts are
//     amounts and the result is relative_date(today, year, month, day), refused when it falls
//     outside the years a date may have.
// Time (working text "HHMM"): non-digits count as blanks; hours 0-24 and minutes 0-59, where 24 is
// the end of the day and takes only minutes 00; stored "%02d%02d"; else kMsgInvalidTime.
// Number (d integer digits, p decimals): only "-+0123456789." of the typed text are kept, up to a
// blank that follows digits; more than one "." or "-", more than p digits after the point or more
// than d before it are refused with kMsgNumberTooLong (arguments d and p) or, when p is 0,
// kMsgIntegerTooLong (argument d). What is left is read as a real; nothing readable is 0.0, and a
// zero is always stored as +0.0 (records are compared byte by byte).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/output/checked_format.h"
#include "screen/editor/date_rules.h"
#include "screen/output/national_settings.h"

namespace screen {

inline constexpr std::uint16_t kMsgNumberTooLong = 34;
inline constexpr std::uint16_t kMsgInvalidDate = 38;
inline constexpr std::uint16_t kMsgInvalidTime = 39;
inline constexpr std::uint16_t kMsgIntegerTooLong = 45;

// ---- Keys ------------------------------------------------------------------------------------

// What the text entry does with a key that is not one of its editing keys.
enum class KeyUse {
  store,   // the character `stored` goes over the one at the cursor
  ignore,  // nothing happens
  end,     // the entry ends and the key goes back to the caller
};

struct TypedKey {
  KeyUse use = KeyUse::ignore;
  std::uint8_t stored = 0;  // with KeyUse::store: the character, raised to upper case for "A", "C"
  friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// A key typed into a text field of `type`:
//   "a" printable characters (0x20 to 0x7E, and with EUROCHAR also 0x80 to 0xB0);
//   "A" as "a", lower-case letters raised to upper case;
//   "c" only the characters of `allowed`;
//   "C" as "c", lower case raised first;
//   "Z", "z" digits and blank.
// Keys that end an entry (ends_entry) end it whatever the type; every other key is ignored, and so
// is every character for a type letter not listed here.
TypedKey typed_key(std::uint16_t key, char type, std::string_view allowed, const NationalSettings& settings);

// What the number entry does with a key that is not one of its editing keys (Backspace, Del, Ins,
// Left, Right and Enter, which the routine handles itself).
enum class NumberKeyUse {
  type_over,     // digits, blank, ",", "-", and "." when the field has decimals
  first_column,  // any other character: the cursor goes back to the first column
  end,           // Tab, Shift-Tab, Esc and every key that ends an entry (ends_entry)
};
NumberKeyUse number_key_use(std::uint16_t key, int decimals, const NationalSettings& settings);

// ---- Parts -----------------------------------------------------------------------------------

// One part of a value that is edited a part at a time: where it lies in the working text (which
// is in the stored order) and at which column it is typed, counted from the field's column.
struct EntryPart {
  std::size_t offset = 0;
  std::size_t width = 0;
  int column = 0;
  friend bool operator==(const EntryPart&, const EntryPart&) = default;
};

// Date parts in the order they are edited, shown "%2.2s/%2.2s/%4.4s": month, day, year, or with
// EURODATE day, month, year. Each is a type "C" text of kDatePartCharacters.
std::array<EntryPart, 3> date_entry_parts(const NationalSettings& settings);
inline constexpr std::string_view kDatePartCharacters = "0123456789~- ";

// Time parts, shown "%2.2s:%2.2s": hours, minutes; type "Z".
inline constexpr std::array<EntryPart, 2> kTimeEntryParts = {{{0, 2, 0}, {2, 2, 3}}};

// Telephone parts, shown "(%3.3s) %3.3s-%4.4s": area code, exchange, line; type "Z". The ten
// characters are stored without punctuation at the start of the 20-byte field; with EUROPHON the
// field is one type "A" text of kEuroPhoneWidth characters instead.
inline constexpr std::array<EntryPart, 3> kPhoneEntryParts = {{{0, 3, 1}, {3, 3, 6}, {6, 4, 10}}};
inline constexpr std::size_t kEuroPhoneWidth = 20;

// ---- Finished entries ------------------------------------------------------------------------

// A refused entry: the message to show and its arguments.
struct Refusal {
  std::uint16_t message = 0;
  std::vector<MessageArg> args;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// Either the value to store or the refusal.
template <class T>
struct EntryOutcome {
  std::optional<T> value;
  Refusal refusal;
  bool accepted() const { return value.has_value(); }
};

// The working text the date editor starts from: the letters "YYYYMMDD" for a blank date, else the
// stored date (or pattern).
std::string date_entry_text(std::string_view stored);

// The working text the time editor starts from: the letters "HHMM" for a blank time or "0000",
// else the stored time.
std::string time_entry_text(std::string_view stored);

// The stored 8 characters for a finished date working text: a date, a pattern, or 8 blanks. A
// text shorter than 8 counts as padded with blanks.
EntryOutcome<std::string> complete_date_entry(std::string_view text, Date today);

// The stored 4 characters for a finished time working text.
EntryOutcome<std::string> complete_time_entry(std::string_view text);

// The value for a finished number entry: the text as typed over the number's display form.
EntryOutcome<double> complete_number_entry(std::string_view typed, int digits, int decimals);

// The same for a field stored as a binary integer of `storage_bytes` (2: integer, 1: tiny
// integer; no decimals). A value the field cannot hold (40000 typed into 5 digits, 200 into a tiny
// integer) is refused with kMsgIntegerTooLong like one with too many digits: wrapping it into 16
// or 8 bits would store another number than the one typed.
EntryOutcome<int> complete_integer_entry(std::string_view typed, int digits, int storage_bytes);

}  // namespace screen
