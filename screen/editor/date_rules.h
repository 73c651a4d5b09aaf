// Calendar rules of the stored date forms: month lengths, weekdays, relative dates and patterns.
//
// A stored date is 8 characters "YYYYMMDD" (8 blanks for none). A date pattern has the same form
// but a part may be "~" characters ("any") or a signed number of units relative to today, such as
// "~~~~~~-7"; it is resolved against today's date each time it is used.
//
// Two leap-year rules live side by side, on purpose, because stored relative dates depend on them:
//  - the month-length table of the date arithmetic gives February 29 days whenever the year is
//    divisible by 4 (so 1900 and 2100 count as leap years there);
//  - the weekday count, from 1 January 1980 (a Tuesday), uses the full calendar rule.
// Typed dates are checked against the real calendar (calendar_month_length).
//
// Everything here is pure: today's date is always an argument, taken from the session's clock by
// the caller (today(clock)), so that a test fixes "today" with a FixedClock.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/clock.h"

namespace screen {

struct Date {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  friend bool operator==(const Date&, const Date&) = default;
};

// The date of a clock reading, and today's date by a clock.
constexpr Date date_of(const terminal::DateTime& time) { return {time.year, time.month, time.day}; }
inline Date today(const terminal::Clock& clock) { return date_of(clock.now()); }

// The years a date may have.
inline constexpr int kFirstDateYear = 1800;
inline constexpr int kLastDateYear = 2999;

// Weekdays as weekday() answers them.
inline constexpr int kSunday = 0;
inline constexpr int kTuesday = 2;
inline constexpr int kFriday = 5;
inline constexpr int kSaturday = 6;

// The month-length table of the date arithmetic, months 0 to 12; month 0 is the December before.
// February has 29 days when `year` is divisible by 4. Months outside 0-12 answer 0.
int month_length(int month, int year);

// The full rule: divisible by 4 and not by 100, or divisible by 400.
bool is_leap_year(int year);

// The real number of days of a month 1-12 (full rule); 0 for other months.
int calendar_month_length(int month, int year);

// 0 (Sunday) to 6 (Saturday), counted from 1 January 1980, a Tuesday.
int weekday(Date date);

// Today moved by signed amounts: the years and months are added first (months carried into years
// both ways), then the days, a month at a time through the month-length table. A result on a
// Saturday or Sunday moves on a day at a time in the direction of `days` (forward when days >= 0)
// until it is a weekday.
Date relative_date(Date today, int years, int months, int days);

// The two-digit year rule: a year 1 to 99 becomes 2000 + year below 51 and 1900 + year from 51,
// but only when the month or the day is positive; any other year is answered unchanged.
int expand_year(int year, int month, int day);

// "%04d%02d%02d"; 8 blanks when the date does not fit 8 digits (a year outside 0-9999 or a month
// or day outside 0-99).
std::string stored_date(Date date);

// Reads one part of a date or pattern as C's atoi would: leading blanks, an optional sign, then
// digits up to the first other character. A "~" is such another character, so "~~" and "~5" read
// as 0 and "5~" as 5; nothing readable is 0.
int read_date_part(std::string_view part);

// The pattern of three amounts: a nonzero part as "%04d" (year) or "%02d", a zero part as "~"
// characters. Amounts that do not fit their part are held to the nearest that does (-999..9999 for
// the year, -9..99 for month and day).
std::string date_pattern(int years, int months, int days);

// Resolves a stored pattern for today. A text without "~" is answered unchanged. Otherwise its
// year (4 characters), month and day (2 each) are read with read_date_part: three zero amounts
// give today's date (not moved off a weekend), any others the relative date today + (years,
// months, days), even when they add up to 0 ("~~~~01-1" is a month on, a day back). A relative
// date outside kFirstDateYear..kLastDateYear cannot be stored, and the pattern is answered
// unchanged.
std::string resolve_date_pattern(std::string_view pattern, Date today);
inline std::string resolve_date_pattern(std::string_view pattern, const terminal::Clock& clock) {
  return resolve_date_pattern(pattern, today(clock));
}

}  // namespace screen
