// The rules of the date, time, telephone and number entry routines.
#include "screen/editor/entry_checks.h"

#include <algorithm>
#include <charconv>

#include "platform/bytes/text.h"
#include "platform/terminal/keys.h"

namespace screen {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters a type "a" field takes. Control characters never: the text entry blanks them in
// any value it is given, so one typed in would not survive the next edit.
bool is_text_character(std::uint16_t key, const NationalSettings& settings) {
  if (key >= 0x20 && key <= 0x7E) return true;
  return settings.euro_char && key >= 0x80 && key <= 0xB0;
}

// The part with every character but the digits and those in `keep` turned into a blank.
std::string blank_others(std::string_view part, std::string_view keep) {
  std::string text(part);
  for (char& c : text) {
    if (!is_digit(c) && keep.find(c) == std::string_view::npos) c = ' ';
  }
  return text;
}

template <class T>
EntryOutcome<T> refuse(std::uint16_t message, std::vector<MessageArg> args = {}) {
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
  if (text.empty() || !(is_digit(text.front()) || text.front() == '.')) return 0.0;
  double value = 0.0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc{} || value == 0.0) return 0.0;  // "-0" is stored as a plain zero
  return negative ? -value : value;
}

}  // namespace

TypedKey typed_key(std::uint16_t key, char type, std::string_view allowed, const NationalSettings& settings) {
  if (ends_entry(key, settings)) return {KeyUse::end};
  // With EUROCHAR the codes between the accented letters and the extended keys are dead keys.
  if (key >= 0xB1 && key <= 0xBF) return {KeyUse::ignore};
  char c = static_cast<char>(key);
  bool takes = false;
  switch (type) {
    case 'A':
      c = bytes::upper(c);
      [[fallthrough]];
    case 'a':
      takes = is_text_character(key, settings);
      break;
    case 'C':
      c = bytes::upper(c);
      [[fallthrough]];
    case 'c':
      // A key code of 0 is no character, even against an allowed set that holds a NUL.
      takes = key != 0 && allowed.find(c) != std::string_view::npos;
      break;
    case 'Z':
    case 'z':
      takes = is_digit(c) || c == ' ';
      break;
    default:
      break;
  }
  if (!takes) return {KeyUse::ignore};
  return {KeyUse::store, static_cast<std::uint8_t>(c)};
}

NumberKeyUse number_key_use(std::uint16_t key, int decimals, const NationalSettings& settings) {
  if (ends_entry(key, settings) || key == terminal::kTab || key == terminal::kEsc) return NumberKeyUse::end;
  char c = static_cast<char>(key);
  if (is_digit(c) || c == ' ' || c == ',' || c == '-' || (c == '.' && decimals > 0)) {
    return NumberKeyUse::type_over;
  }
  return NumberKeyUse::first_column;
}

std::array<EntryPart, 3> date_entry_parts(const NationalSettings& settings) {
  constexpr EntryPart kMonth{4, 2, 0}, kDay{6, 2, 0}, kYear{0, 4, 6};
  EntryPart first = settings.euro_date ? kDay : kMonth;
  EntryPart second = settings.euro_date ? kMonth : kDay;
  second.column = 3;
  return {first, second, kYear};
}

std::string date_entry_text(std::string_view stored) {
  return bytes::blank(stored) ? std::string("YYYYMMDD") : std::string(stored);
}

std::string time_entry_text(std::string_view stored) {
  return bytes::blank(stored) || stored == "0000" ? std::string("HHMM") : std::string(stored);
}

EntryOutcome<std::string> complete_date_entry(std::string_view text, Date today) {
  std::string padded(text.substr(0, 8));
  padded.resize(8, ' ');
  std::string_view all(padded);
  std::string_view year = all.substr(0, 4);
  std::string_view month = all.substr(4, 2);
  std::string_view day = all.substr(6, 2);
  auto has_any = [](std::string_view part) { return part.find('~') != std::string_view::npos; };
  if (has_any(month) || has_any(day) || has_any(year)) {
    return accept(date_pattern(read_date_part(year), read_date_part(month), read_date_part(day)));
  }
  int m = read_date_part(blank_others(month, "-"));
  int d = read_date_part(blank_others(day, "-"));
  int y = expand_year(read_date_part(blank_others(year, "-")), m, d);
  if (m >= 1 && d >= 1 && y >= 1) {
    if (m > 12 || !storable_year(y) || d > calendar_month_length(m, y)) {
      return refuse<std::string>(kMsgInvalidDate);
    }
    return accept(stored_date({y, m, d}));
  }
  // Amounts that cancel out (a month on, a day back) still make a relative date.
  if (m == 0 && d == 0 && y == 0) return accept(std::string(8, ' '));
  Date moved = relative_date(today, y, m, d);
  if (!storable_year(moved.year)) return refuse<std::string>(kMsgInvalidDate);
  return accept(stored_date(moved));
}

EntryOutcome<std::string> complete_time_entry(std::string_view text) {
  std::string padded(text.substr(0, 4));
  padded.resize(4, ' ');
  int h = read_date_part(blank_others(std::string_view(padded).substr(0, 2), ""));
  int m = read_date_part(blank_others(std::string_view(padded).substr(2, 2), ""));
  if (h < 0 || h > 24 || m < 0 || m > 59 || (h == 24 && m != 0)) {
    return refuse<std::string>(kMsgInvalidTime);
  }
  return accept(format_message("%02d%02d", {h, m}));
}

EntryOutcome<double> complete_number_entry(std::string_view typed, int digits, int decimals) {
  std::string kept;
  bool seen_digit = false;
  for (char c : typed) {
    if (c == ' ' && seen_digit) break;
    if (std::string_view("-+0123456789.").find(c) == std::string_view::npos) continue;
    seen_digit = seen_digit || is_digit(c);
    kept += c;
  }
  std::size_t point = kept.find('.');
  std::string_view before = std::string_view(kept).substr(0, point);
  std::string_view after = point == std::string::npos ? std::string_view() : std::string_view(kept).substr(point + 1);
  auto digit_count = [](std::string_view s) { return std::count_if(s.begin(), s.end(), is_digit); };
  bool malformed = std::count(kept.begin(), kept.end(), '.') > 1 || std::count(kept.begin(), kept.end(), '-') > 1;
  if (malformed || digit_count(before) > std::max(digits, 0) || digit_count(after) > std::max(decimals, 0)) {
    if (decimals <= 0) return refuse<double>(kMsgIntegerTooLong, {digits});
    return refuse<double>(kMsgNumberTooLong, {digits, decimals});
  }
  return accept(read_real(kept));
}

EntryOutcome<int> complete_integer_entry(std::string_view typed, int digits, int storage_bytes) {
  EntryOutcome<double> number = complete_number_entry(typed, digits, 0);
  if (!number.accepted()) return {std::nullopt, std::move(number.refusal)};
  const double limit = storage_bytes >= 2 ? 32767.0 : 127.0;
  const double least = -limit - 1.0;
  if (*number.value > limit || *number.value < least) return refuse<int>(kMsgIntegerTooLong, {digits});
  return accept(static_cast<int>(*number.value));
}

}  // namespace screen
