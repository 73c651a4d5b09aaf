// Calendar rules of the stored date forms.
#include "screen/editor/date_rules.h"

#include <algorithm>
#include <array>

#include "screen/output/checked_format.h"

namespace screen {
namespace {

// Months 0 to 12 of the arithmetic table; month 0 is the December before.
constexpr std::array<int, 13> kMonthTable = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Amounts come from parts of 2 and 4 characters; anything wilder is held here so that the
// arithmetic neither overflows nor walks for long.
constexpr long long kAmountLimit = 999999;

// Division in C++ truncates toward zero, so one is taken off when there is a remainder and the
// signs differ: floor_div(-1, 12) is -1, where -1 / 12 is 0.
long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// For a positive b the result is never negative: floor_mod(-1, 12) is 11.
long long floor_mod(long long a, long long b) { return a - floor_div(a, b) * b; }

// Days from 1 January 1970 to a date of the proleptic calendar (full leap rule), month 1-12.
long long days_from_civil(long long y, long long m, long long d) {
  // January and February count as part of the year before, which puts the leap day at the end of
  // the shifted year.
  y -= m <= 2;
  long long era = floor_div(y, 400);
  long long yoe = y - era * 400;
  // The day within a year that starts in March: 1 March gives 0 and 1 January gives 306.
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days; 719468 moves day 0 from 1 March of year 0 to 1 January 1970.
  return era * 146097 + doe - 719468;
}

int clamp_int(long long v, long long low, long long high) { return static_cast<int>(std::clamp(v, low, high)); }

// Brings the day into its month through the arithmetic table, carrying months into years.
void settle(long long& year, long long& month, long long& day) {
  // The month steps back before its length is added: day 0 of March 2023 becomes 28 February. From
  // January it reaches month 0, whose table entry supplies December's 31 days, and only then wraps
  // to 12 of the previous year.
  while (day <= 0) {
    --month;
    day += month_length(static_cast<int>(month), static_cast<int>(year));
    if (month == 0) {
      month = 12;
      --year;
    }
  }
  // The current month's length is taken off before the month advances: 31 April becomes 1 May.
  while (day > month_length(static_cast<int>(month), static_cast<int>(year))) {
    day -= month_length(static_cast<int>(month), static_cast<int>(year));
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
}

}  // namespace

int month_length(int month, int year) {
  if (month < 0 || month > 12) return 0;
  if (month == 2 && year % 4 == 0) return 29;
  return kMonthTable[static_cast<std::size_t>(month)];
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int calendar_month_length(int month, int year) {
  // Month 0 is refused here although the shared table has an entry for it.
  if (month < 1 || month > 12) return 0;
  if (month == 2) return is_leap_year(year) ? 29 : 28;
  return kMonthTable[static_cast<std::size_t>(month)];
}

int weekday(Date date) {
  // Counting in months lets a month outside 1-12 carry into the year: month 13 of 2023 is read as
  // January 2024.
  long long months = static_cast<long long>(date.year) * 12 + (date.month - 1);
  long long days = days_from_civil(floor_div(months, 12), floor_mod(months, 12) + 1, date.day) -
                   days_from_civil(1980, 1, 1);
  // floor_mod keeps days before 1980 within 0 to 6: 31 December 1979 gives 2 - 1 = 1, a Monday.
  return static_cast<int>(floor_mod(kTuesday + days, 7));
}

Date relative_date(Date today, int years, int months, int days) {
  long long y = std::clamp<long long>(years, -kAmountLimit, kAmountLimit);
  long long m = std::clamp<long long>(months, -kAmountLimit, kAmountLimit);
  long long d = std::clamp<long long>(days, -kAmountLimit, kAmountLimit);
  // One running month count carries both ways: November 2023 plus 3 months is 24286 + 3 = 24289,
  // which is February 2024.
  long long all_months = (today.year + y) * 12 + (today.month - 1) + m;
  long long year = floor_div(all_months, 12);
  long long month = floor_mod(all_months, 12) + 1;
  // The day is not fitted to the new month first: 31 January plus one month is day 31 of February,
  // which settle turns into 3 March, or 2 March when February has 29 days.
  long long day = today.day + d;
  settle(year, month, day);
  // From a Saturday, a negative days steps back to Friday, while zero or more goes on over Sunday
  // to Monday.
  int step = days >= 0 ? 1 : -1;
  for (;;) {
    int wd = weekday({static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)});
    if (wd != kSaturday && wd != kSunday) break;
    day += step;
    settle(year, month, day);
  }
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

int expand_year(int year, int month, int day) {
  if (year < 1 || year > 99 || (month <= 0 && day <= 0)) return year;
  return year < 51 ? 2000 + year : 1900 + year;
}

std::string stored_date(Date date) {
  // Checked before formatting because %04d and %02d set only a least width: the year 12000 would
  // give 9 characters.
  if (date.year < 0 || date.year > 9999 || date.month < 0 || date.month > 99 || date.day < 0 ||
      date.day > 99) {
    return std::string(8, ' ');
  }
  return format_message("%04d%02d%02d", {date.year, date.month, date.day});
}

int read_date_part(std::string_view part) {
  std::size_t at = 0;
  while (at < part.size() && part[at] == ' ') ++at;
  bool negative = false;
  // Steps over one sign at most, so "-7" reads as -7 but "--7" as 0.
  if (at < part.size() && (part[at] == '-' || part[at] == '+')) negative = part[at++] == '-';
  long long value = 0;
  for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at) {
    // Held to the limit at each digit, so a long run of digits cannot overflow.
    value = std::min(value * 10 + (part[at] - '0'), kAmountLimit);
  }
  return static_cast<int>(negative ? -value : value);
}

std::string date_pattern(int years, int months, int days) {
  std::string pattern;
  // The sign counts in the width, hence the shorter negative limits: -5 is written "-005", which
  // read_date_part reads back as -5.
  pattern += years == 0 ? "~~~~" : format_message("%04d", {clamp_int(years, -999, 9999)});
  pattern += months == 0 ? "~~" : format_message("%02d", {clamp_int(months, -9, 99)});
  pattern += days == 0 ? "~~" : format_message("%02d", {clamp_int(days, -9, 99)});
  return pattern;
}

std::string resolve_date_pattern(std::string_view pattern, Date today) {
  if (pattern.find('~') == std::string_view::npos) return std::string(pattern);
  auto part = [&](std::size_t offset, std::size_t width) {
    // substr throws for an offset past the end, so a part that a short pattern lacks is passed as
    // empty and reads as 0.
    return offset < pattern.size() ? pattern.substr(offset, width) : std::string_view();
  };
  int years = read_date_part(part(0, 4));
  int months = read_date_part(part(4, 2));
  int days = read_date_part(part(6, 2));
  // Amounts that cancel out (a month on, a day back) still make a relative date.
  if (years == 0 && months == 0 && days == 0) return stored_date(today);
  Date resolved = relative_date(today, years, months, days);
  if (resolved.year < kFirstDateYear || resolved.year > kLastDateYear) return std::string(pattern);
  return stored_date(resolved);
}

}  // namespace screen
