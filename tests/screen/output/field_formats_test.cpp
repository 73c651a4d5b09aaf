/*
 * Pins the display texts of stored dates, times, phone numbers and numbers. Dates and phones are
 * checked under both plain and European settings, the other formats without settings. The expected
 * widths matter as much as the characters, since short, blank or unshowable values must still fill
 * their place.
 */
#include "screen/output/field_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace std::string_literals;
using screen::NationalSettings;

const NationalSettings kPlain{};
const NationalSettings kEuro{true, true, true};

// The formatter only moves characters: year from positions 0 to 3, month from 4 and 5, day from 6
// and 7. Nothing is checked for being a real date, which is how the editor's letters pass through.
TEST(FieldFormats, DatesShowMonthFirstOrDayFirst) {
  struct Row {
    std::string stored;
    const char* plain;
    const char* euro;
  };
  const Row rows[] = {
      {"19930215", "02/15/1993", "15/02/1993"},
      {"        ", "  /  /    ", "  /  /    "},
      {"YYYYMMDD", "MM/DD/YYYY", "DD/MM/YYYY"},  // what the date editor starts from
      {"~~~~~~-7", "~~/-7/~~~~", "-7/~~/~~~~"},
      {"1993", "  /  /1993", "  /  /1993"},            // short: the missing parts are blank
      {"1993\0\0\0\0"s, "  /  /1993", "  /  /1993"},  // a part stops at a NUL
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::show_date(r.stored, kPlain), r.plain) << r.stored;
    EXPECT_EQ(screen::show_date(r.stored, kEuro), r.euro) << r.stored;
  }
}

// A part that is too short is filled on the left, so "9" becomes " 9" with blank minutes.
TEST(FieldFormats, TimesShowHoursAndMinutes) {
  EXPECT_EQ(screen::show_time("1430"), "14:30");
  EXPECT_EQ(screen::show_time("2400"), "24:00");
  EXPECT_EQ(screen::show_time("    "), "  :  ");
  EXPECT_EQ(screen::show_time("9"), " 9:  ");
}

// The plain form punctuates the first ten characters, digits or not: "+44 20 794" becomes "(+44)
// 20- 794". A NUL ends the text, and the rest is blank.
TEST(FieldFormats, PhonesShowTenDigitsOrTwentyFreeCharacters) {
  struct Row {
    std::string stored;
    const char* plain;
    const char* euro;
  };
  const Row rows[] = {
      {"2125551234          ", "(212) 555-1234", "2125551234          "},
      {std::string(20, ' '), "(   )    -    ", "                    "},
      {"+44 20 7946 0958    ", "(+44)  20- 794", "+44 20 7946 0958    "},
      {"212555\0xxxxxxxxxxxxx"s, "(212) 555-    ", "212555              "},
      {"+4420794609580000000999", "(+44) 207-9460", "+4420794609580000000"},  // never past 20
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::show_phone(r.stored, kPlain), r.plain) << r.stored;
    EXPECT_EQ(screen::show_phone(r.stored, kEuro), r.euro) << r.stored;
  }
}

// 7.2 needs 7 digits, 2 commas, 3 for the point and decimals, and 1 for the sign: 13. By that sum
// 20.5 would need 33 and is held to 23.
TEST(FieldFormats, NumberWidthCountsCommasPointAndSign) {
  struct Row {
    int digits, decimals, width;
  };
  const Row rows[] = {
      {7, 2, 13}, {7, 0, 10}, {1, 0, 2}, {3, 0, 4}, {4, 0, 6}, {0, 2, 4}, {10, 0, 14}, {20, 5, 23},  // held to the display
  };
  for (const Row& r : rows) EXPECT_EQ(screen::number_width(r.digits, r.decimals), r.width) << r.digits << "." << r.decimals;
}

// Asterisks fill the whole width when a value cannot be shown: NaN, infinity, too many digits, or
// a magnitude above 2147483647, even where the width would have room.
TEST(FieldFormats, NumbersGroupThousandsInTheirWidth) {
  struct Row {
    double value;
    int digits, decimals;
    const char* expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {1234567.5, 7, 2, " 1,234,567.50"},
      {-1234567.5, 7, 2, "-1,234,567.50"},
      {0.0, 7, 2, "         0.00"},
      {12.5, 5, 2, "     12.50"},
      {999, 3, 0, " 999"},
      {1000, 4, 0, " 1,000"},
      {-1000, 4, 0, "-1,000"},
      {-0.5, 1, 1, "-0.5"},
      {1234.5, 20, 2, "               1,234.50"},
      {2147483647.0, 10, 0, " 2,147,483,647"},
      {-2147483647.0, 10, 0, "-2,147,483,647"},
      {2147483648.0, 10, 0, "**************"},
      {-2147483648.0, 10, 0, "**************"},
      {std::nan(""), 7, 2, "*************"},
      {inf, 3, 0, "****"},
      {123456, 3, 0, "****"},  // more digits than the width holds
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::format_number(r.value, r.digits, r.decimals), r.expected)
        << r.value << " as " << r.digits << "." << r.decimals;
  }
}

TEST(FieldFormats, IntegersShowZeroAsBlanks) {
  EXPECT_EQ(screen::format_integer(0, 5), "       ");
  EXPECT_EQ(screen::format_integer(-1234, 5), " -1,234");
  EXPECT_EQ(screen::format_integer(32767, 5), " 32,767");
  EXPECT_EQ(screen::format_integer(-32768, 5), "-32,768");

  struct Row {
    int value, length;
    const char* expected;
  };
  // Tiny integers get no extra place for a sign: the length is the whole width, so -128 needs four
  // places and becomes "***" in three.
  const Row tiny[] = {{0, 3, "   "}, {-5, 3, " -5"}, {127, 3, "127"}, {7, 1, "7"}, {-128, 3, "***"}, {12, 1, "*"}};
  for (const Row& r : tiny) {
    EXPECT_EQ(screen::format_tiny_integer(static_cast<std::int8_t>(r.value), r.length), r.expected) << r.value;
  }
}

}  // namespace
