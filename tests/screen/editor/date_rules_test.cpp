/*
 * Pins down the calendar arithmetic behind date entry: month lengths, weekdays, moves from a given
 * day, two-digit years, and eight-character patterns that hold amounts instead of a date. Tests
 * run a table of rows through a function and name the failing row. The later tests build on the
 * earlier rules, since resolving a pattern means reading its parts, moving today by them and
 * stepping off a weekend. Today is passed in or comes from a fixed clock, so results do not depend
 * on the day of the run.
 */
#include "screen/editor/date_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/terminal/clock.h"

namespace screen {
// Must stay in Date's own namespace: GoogleTest finds it by argument-dependent lookup and uses it
// to print dates when a comparison fails.
void PrintTo(const Date& date, std::ostream* out) { *out << date.year << "-" << date.month << "-" << date.day; }
}  // namespace screen

namespace {

using screen::Date;

constexpr Date kTuesday{2026, 12, 22};
constexpr Date kSunday{2026, 12, 20};

// The two functions differ in century years: February 1900 has 29 days in the table but 28 in the
// calendar. Months outside the range give 0.
TEST(DateRules, MonthTableKeepsItsOwnLeapRuleBesideTheCalendar) {
  struct Row {
    int month, year, table, calendar;
  };
  const Row rows[] = {
      {0, 2023, 31, 0},   // the December before, only in the table
      {1, 2023, 31, 31},  {2, 2023, 28, 28}, {2, 2024, 29, 29}, {2, 2000, 29, 29},
      {2, 1900, 29, 28},  // divisible by 4 is enough for the table
      {2, 2100, 29, 28},  {4, 2023, 30, 30}, {12, 2023, 31, 31}, {13, 2023, 0, 0},
      {-1, 2023, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::month_length(r.month, r.year), r.table) << r.month << "/" << r.year;
    EXPECT_EQ(screen::calendar_month_length(r.month, r.year), r.calendar) << r.month << "/" << r.year;
  }
}

// Dates before 1980 give negative day counts that must still land on a proper weekday. A leap day
// in 2100 would turn the 1 for 1 March into 2.
TEST(DateRules, WeekdayCountsFromATuesdayWithTheFullLeapRule) {
  struct Row {
    Date date;
    int weekday;
  };
  const Row rows[] = {
      {{1980, 1, 1}, screen::kTuesday}, {{1979, 12, 31}, 1},      {{2000, 2, 29}, screen::kTuesday},
      {{1900, 3, 1}, 4},                {{2100, 3, 1}, 1},        {{1800, 1, 1}, 3},
      {kTuesday, screen::kTuesday},     {kSunday, screen::kSunday}, {{2026, 12, 19}, screen::kSaturday},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::weekday(r.date), r.weekday) << r.date.year << "-" << r.date.month << "-" << r.date.day;
  }
}

// Years and months move first, then days, then overflow carries: 31 January 2024 plus a month is
// 31 February, which becomes 2 March, a Saturday, so Monday the 4th. The sign of the days alone
// picks the weekend direction: two months back from 15 January 2026 is Saturday 15 November, and
// with 0 days it still goes on to the 17th.
TEST(DateRules, RelativeDatesCarryAndStepOffWeekends) {
  struct Row {
    const char* what;
    Date today;
    int years, months, days;
    Date expected;
  };
  const Row rows[] = {
      {"a week back on a weekday", kTuesday, 0, 0, -7, {2026, 12, 15}},
      {"a week back onto a Sunday goes back to Friday", kSunday, 0, 0, -7, {2026, 12, 11}},
      {"a week on onto a Saturday goes on to Monday", {2026, 12, 19}, 0, 0, 7, {2026, 12, 28}},
      {"no days from a Saturday counts as forward", {2026, 12, 19}, 0, 0, 0, {2026, 12, 21}},
      {"months and days run over the year end", kTuesday, 0, 2, 15, {2027, 3, 9}},
      {"31 January and a month in a leap year", {2024, 1, 31}, 0, 1, 0, {2024, 3, 4}},
      {"31 January and a month in a common year", {2023, 1, 31}, 0, 1, 0, {2023, 3, 3}},
      {"months back into the year before", {2026, 1, 15}, 0, -2, 0, {2025, 11, 17}},
      {"days back into the year before", {2026, 1, 5}, 0, 0, -10, {2025, 12, 26}},
      {"a year on from 29 February", {2024, 2, 29}, 1, 0, 0, {2025, 3, 3}},
      {"a month on and a day back", kTuesday, 0, 1, -1, {2027, 1, 21}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::relative_date(r.today, r.years, r.months, r.days), r.expected) << r.what;
  }
}

TEST(DateRules, TwoDigitYearsTurnAtFifty) {
  struct Row {
    int year, month, day, expected;
  };
  const Row rows[] = {
      {50, 2, 15, 2050}, {51, 2, 15, 1951}, {1, 1, 1, 2001},  {99, 1, 1, 1999},
      {0, 2, 15, 0},     // 00 is no year
      {100, 1, 1, 100},  {1993, 2, 15, 1993},
      {50, 0, 15, 2050}, {50, 2, 0, 2050},  // one positive part is enough
      {50, 0, 0, 50},    {50, -1, -7, 50},  // amounts, not a date
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::expand_year(r.year, r.month, r.day), r.expected) << r.year << " " << r.month << " " << r.day;
  }
}

TEST(DateRules, PartsReadLikeAtoi) {
  struct Row {
    const char* part;
    int expected;
  };
  const Row rows[] = {
      {"", 0},    {"  ", 0}, {"07", 7}, {" 7", 7},  {"7 ", 7},   {"-7", -7},     {"+3", 3},
      {"- 7", 0}, {"~~", 0}, {"~5", 0}, {"5~", 5},  {"MM", 0},   {"0012", 12},   {"-001", -1},
  };
  for (const Row& r : rows) EXPECT_EQ(screen::read_date_part(r.part), r.expected) << '"' << r.part << '"';
}

// Widths are four, two and two, padded with zeros after any sign. Amounts too wide are clamped, so
// 12345 years become 9999 and -15 days become -9.
TEST(DateRules, PatternsWriteZeroPartsAsAny) {
  struct Row {
    int years, months, days;
    const char* expected;
  };
  const Row rows[] = {
      {0, 0, -7, "~~~~~~-7"}, {1, 0, 0, "0001~~~~"},     {0, -1, 15, "~~~~-115"},
      {-1, 0, 0, "-001~~~~"}, {0, 0, 0, "~~~~~~~~"},     {0, 0, -15, "~~~~~~-9"},  // held to the part
      {12345, 100, 0, "999999~~"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::date_pattern(r.years, r.months, r.days), r.expected) << r.years << " " << r.months << " " << r.days;
  }
}

// For the year limit, 2026 plus 9999 gives 12025, so the pattern comes back unchanged.
TEST(DateRules, ResolvingAPatternForToday) {
  struct Row {
    const char* pattern;
    const char* expected;
  };
  const Row rows[] = {
      {"19930215", "19930215"},  // a date is no pattern
      {"        ", "        "},  {"~~~~~~~~", "20261222"}, {"~~~~~~-7", "20261215"},
      {"~~~~01~~", "20270122"},  {"0001~~~~", "20271222"},
      {"~~~~01-1", "20270121"},  // the amounts add up to 0 but still move the date
      {"9999~~~~", "9999~~~~"},  // beyond the years a date may have: left as it is
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::resolve_date_pattern(r.pattern, kTuesday), r.expected) << r.pattern;
  }
}

TEST(DateRules, APatternIsResolvedAgainEachDayByTheClock) {
  terminal::FixedClock clock({2026, 12, 22, 9, 30, 0});
  EXPECT_EQ(screen::today(clock), kTuesday);
  EXPECT_EQ(screen::resolve_date_pattern("~~~~~~-7", clock), "20261215");
  // Moving the clock changes the answer for the same pattern: the 20th less 7 is Sunday the 13th,
  // hence the 11th.
  clock.set({2026, 12, 20, 23, 59, 59});
  EXPECT_EQ(screen::resolve_date_pattern("~~~~~~-7", clock), "20261211");  // a Sunday: back to Friday
}

}  // namespace
