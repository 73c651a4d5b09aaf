// What the date, time and number entry routines do with a finished entry.
//
// The interactive routines collect the typed parts; these pure functions turn them into a stored
// value or refuse them with the message to show (entry then starts again and nothing is stored).
//
// Date (parts in the order month, day, year, whatever order EURODATE shows them in):
//  1. with a "~" in any part, each part is read as a number and the result is the pattern of those
//     amounts (date_pattern);
//  2. otherwise every character but the digits and "-" counts as a blank, the parts are read as
//     numbers and a two-digit year is expanded (expand_year);
//  3. all three at least 1: a real calendar date with a year of kFirstDateYear..kLastDateYear is
//     stored, anything else is refused (kMsgInvalidDate);
//  4. some part below 1: all three 0 give the empty date (8 blanks); otherwise the parts are
//     amounts and the result is relative_date(today, year, month, day), refused when it falls
//     outside the years a date may have.
// Time: non-digits count as blanks; hours 0-24 and minutes 0-59, and 24 only with minutes 0;
// stored "%02d%02d"; else kMsgInvalidTime.
// Number (d integer digits, p decimals): only "-+0123456789." of the typed text are kept, up to a
// blank that follows digits; more than one "." or "-", more than p digits after the point or more
// than d before it are refused with kMsgNumberTooLong (arguments d and p) or, when p is 0,
// kMsgIntegerTooLong (argument d). What is left is read as a real; nothing readable is 0.0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/checked_format.h"
#include "screen/date_rules.h"

namespace screen {

inline constexpr std::uint16_t kMsgNumberTooLong = 34;
inline constexpr std::uint16_t kMsgInvalidDate = 38;
inline constexpr std::uint16_t kMsgInvalidTime = 39;
inline constexpr std::uint16_t kMsgIntegerTooLong = 45;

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

struct DateParts {
  std::string_view month;  // 2 characters
  std::string_view day;    // 2 characters
  std::string_view year;   // 4 characters
};

// The text the date editor starts from: "YYYYMMDD" letters for a blank date, else the date.
std::string date_entry_text(std::string_view stored);

// The text the time editor starts from: "HHMM" letters for a blank time or "0000", else the time.
std::string time_entry_text(std::string_view stored);

// The stored 8 characters: a date, a pattern, or 8 blanks.
EntryOutcome<std::string> complete_date_entry(DateParts parts, Date today);

// The stored 4 characters.
EntryOutcome<std::string> complete_time_entry(std::string_view hours, std::string_view minutes);

EntryOutcome<double> complete_number_entry(std::string_view typed, int digits, int decimals);

}  // namespace screen
