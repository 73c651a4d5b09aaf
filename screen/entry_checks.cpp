// What the date, time and number entry routines do with a finished entry.
#include "screen/entry_checks.h"

#include <algorithm>
#include <charconv>

namespace screen {
namespace {

// Turns the typed text of a finished date, time or number entry into a value to store or a refusal
// with its message number. The date and time paths blank out stray characters and leave the
// reading to read_date_part, then check ranges. The number path filters the characters itself and
// counts digits before converting, so the limits apply to what was typed and not to the resulting
// double.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The part with every character but the digits and those in `keep` turned into a blank.
std::string blank_others(std::string_view part, std::string_view keep) {
  std::string text(part);
  for (char& c : text) {
    // Replacing rather than removing keeps each digit in its column: "1/" becomes "1 ".
    if (!is_digit(c) && keep.find(c) == std::string_view::npos) c = ' ';
  }
  return text;
}

template <class T>
EntryOutcome<T> refuse(std::uint16_t message, std::vector<MessageArg> args = {}) {
  // The empty value is what makes accepted() answer false.
  return {std::nullopt, Refusal{message, std::move(args)}};
}

template <class T>
EntryOutcome<T> accept(T value) {
  return {std::move(value), {}};
}

bool storable_year(int year) { return year >= kFirstDateYear && year <= kLastDateYear; }

// Reads the kept number text as "%lf" would: an optional sign, then digits with at most a point.
double read_real(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars takes a minus itself, so without this test "+-5" would read as -5; it gives 0.0.
  if (text.empty() || !(is_digit(text.front()) || text.front() == '.')) return 0.0;
  double value = 0.0;
  // Reading stops at the first character that does not fit, so "12-3" gives 12.
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc{}) return 0.0;
  return negative ? -value : value;
}

}  // namespace

std::string date_entry_text(std::string_view stored) {
  return is_blank(stored) ? std::string("YYYYMMDD") : std::string(stored);
}

std::string time_entry_text(std::string_view stored) {
  return is_blank(stored) || stored == "0000" ? std::string("HHMM") : std::string(stored);
}

EntryOutcome<std::string> complete_date_entry(DateParts parts, Date today) {
  std::string_view month = parts.month.substr(0, 2);
  std::string_view day = parts.day.substr(0, 2);
  std::string_view year = parts.year.substr(0, 4);
  auto has_any = [](std::string_view part) { return part.find('~') != std::string_view::npos; };
  // This test has to come before the blanking below, which would wipe out the "~".
  if (has_any(month) || has_any(day) || has_any(year)) {
    return accept(date_pattern(read_date_part(year), read_date_part(month), read_date_part(day)));
  }
  int m = read_date_part(blank_others(month, "-"));
  int d = read_date_part(blank_others(day, "-"));
  int y = expand_year(read_date_part(blank_others(year, "-")), m, d);
  if (m >= 1 && d >= 1 && y >= 1) {
    // The month is checked first, so calendar_month_length is only asked about months 1 to 12 and
    // storable years.
    if (m > 12 || !storable_year(y) || d > calendar_month_length(m, y)) {
      return refuse<std::string>(kMsgInvalidDate);
    }
    return accept(stored_date({y, m, d}));
  }
  // Amounts that cancel out (a month on, a day back) still make a relative date.
  if (m == 0 && d == 0 && y == 0) return accept(std::string(8, ' '));
  Date moved = relative_date(today, y, m, d);
  // The typed year is an amount here, so the range check has to wait for the moved date.
  if (!storable_year(moved.year)) return refuse<std::string>(kMsgInvalidDate);
  return accept(stored_date(moved));
}

EntryOutcome<std::string> complete_time_entry(std::string_view hours, std::string_view minutes) {
  // With nothing to keep, a "-" is blanked too, unlike in dates.
  int h = read_date_part(blank_others(hours.substr(0, 2), ""));
  int m = read_date_part(blank_others(minutes.substr(0, 2), ""));
  // 24 with 0 minutes passes and is stored as "2400"; 24 with 1 is refused.
  if (h < 0 || h > 24 || m < 0 || m > 59 || (h == 24 && m != 0)) {
    return refuse<std::string>(kMsgInvalidTime);
  }
  return accept(format_message("%02d%02d", {h, m}));
}

EntryOutcome<double> complete_number_entry(std::string_view typed, int digits, int decimals) {
  std::string kept;
  bool seen_digit = false;
  for (char c : typed) {
    // Blanks before the first digit are merely skipped: "- 5" keeps "-5", while "12 34" keeps
    // "12".
    if (c == ' ' && seen_digit) break;
    if (std::string_view("-+0123456789.").find(c) == std::string_view::npos) continue;
    seen_digit = seen_digit || is_digit(c);
    kept += c;
  }
  std::size_t point = kept.find('.');
  std::string_view before = std::string_view(kept).substr(0, point);
  // Without a point, npos + 1 would wrap to 0 and count the whole number again as decimals.
  std::string_view after = point == std::string::npos ? std::string_view() : std::string_view(kept).substr(point + 1);
  auto digit_count = [](std::string_view s) { return std::count_if(s.begin(), s.end(), is_digit); };
  bool malformed = std::count(kept.begin(), kept.end(), '.') > 1 || std::count(kept.begin(), kept.end(), '-') > 1;
  // Only digits count, leading zeros included: with 3 and 2 allowed, "-123.45" passes and "0012"
  // is refused.
  if (malformed || digit_count(before) > std::max(digits, 0) || digit_count(after) > std::max(decimals, 0)) {
    if (decimals <= 0) return refuse<double>(kMsgIntegerTooLong, {digits});
    return refuse<double>(kMsgNumberTooLong, {digits, decimals});
  }
  return accept(read_real(kept));
}

}  // namespace screen
