// The entry routines of dates, times, telephone numbers and numbers on the headless screen.
#include "screen/editor/value_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using terminal::Key;

// Each routine edits the caller's value at this one place on the screen, dates, times and
// telephone numbers through a view of a string's bytes and numbers by reference. The tests queue
// the keys, run the routine and compare two forms of the result: what is stored and what the
// screen shows. Refusals follow one pattern, in which a message takes one key and the entry then
// starts again, so those scripts hold an extra x. Options such as the European date order, and
// today's date, are set with make_kit before the keys are queued.
constexpr int kRow = 6, kColumn = 20;

// The result is a view, not a copy: what an entry routine writes appears in s, which must outlive
// the call.
bytes::Bytes span_of(std::string& s) { return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()}; }

class ValueEntryTest : public EditorFixture {
 protected:
  // An empty part stands for Enter, which passes a date part without typing. With an empty list
  // the helper just runs the keys already queued.
  Key date(std::string& value, std::initializer_list<std::string_view> typed_parts) {
    for (std::string_view part : typed_parts) {
      if (part.empty()) keys().push(terminal::kEnter);
      else keys().push_text(part);
    }
    return enter_date(span_of(value), kRow, kColumn);
  }
};

TEST_F(ValueEntryTest, MinusSevenInTheDayPartIsAWeekAgoOffTheWeekend) {
  std::string value(8, ' ');
  // Enter passes the month, -7 goes into the day part and Enter passes the year. The offset is
  // counted from today, 15 February, and gives the 8th.
  EXPECT_EQ(date(value, {"", "-7", ""}), terminal::kEnter);
  EXPECT_EQ(value, "19930208");  // today is Monday 15 February 1993
  EXPECT_EQ(kit().text(kRow, kColumn, 10), "02/08/1993");
  EXPECT_EQ(keys().overruns(), 0);

  make_kit({}, {1993, 2, 14, 12, 0, 0});  // a Sunday: a week ago is a Sunday too, so Friday
  std::string sunday(8, ' ');
  date(sunday, {"", "-7", ""});
  EXPECT_EQ(sunday, "19930205");
}

TEST_F(ValueEntryTest, DatesTypedInFullAndTheirShortYears) {
  struct Case {
    bool euro;
    const char* typed;  // a short year is closed with Enter
    const char* stored;
    const char* shown;
  };
  // The last two rows stand on either side of the turn of the century rule: 50 is taken as 2050
  // and 51 as 1951. The stored order is year, month, day whatever the order on the screen.
  const Case cases[] = {
      {false, "02151993", "19930215", "02/15/1993"},
      {true, "15021993", "19930215", "15/02/1993"},
      {false, "021550", "20500215", "02/15/2050"},
      {false, "021551", "19510215", "02/15/1951"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    make_kit({.euro_date = c.euro});
    std::string value(8, ' ');
    keys().push_text(c.typed);
    // Eight digits fill the year and end the entry by themselves, while after six the year part is
    // still open.
    if (std::string_view(c.typed).size() < 8) keys().push(terminal::kEnter);
    enter_date(span_of(value), kRow, kColumn);
    EXPECT_EQ(value, c.stored);
    EXPECT_EQ(kit().text(kRow, kColumn, 10), c.shown);
    EXPECT_EQ(keys().overruns(), 0);
  }
}

TEST_F(ValueEntryTest, InvalidDateIsRefusedAndTypedAgain) {
  std::string value = "19930215";
  // Month 13 and day 45 can still be typed, as the date is refused once the year is complete. The
  // second attempt then starts again at the month.
  keys().push_text("1345");
  keys().push_text("1993");
  keys().push('x');  // the message box's key
  keys().push_text("1231");
  keys().push_text("1993");
  date(value, {});
  EXPECT_EQ(value, "19931231");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(ValueEntryTest, TodaysDateHintPatternsAndBlankDates) {
  std::string value(8, ' ');
  std::string hint;
  keys().push_action([&] { hint = kit().text(kTodaysDateRow, kTodaysDateColumn, 12); });
  // F5 enters today's date and ends the entry at once, without a further key.
  keys().push(terminal::kF5);
  EXPECT_EQ(enter_date(span_of(value), kRow, kColumn), terminal::kEnter);
  EXPECT_EQ(value, "19930215");
  EXPECT_EQ(hint, "Today's Date");
  EXPECT_EQ(kit().text(kTodaysDateRow, kTodaysDateColumn, 12), std::string(12, ' '));  // rows 22, 23 back

  std::string pattern(8, ' ');
  // With tildes in the month the -7 is no longer worked out but stored as typed, and the year
  // passed with Enter is filled with tildes as well.
  date(pattern, {"~~", "-7", ""});
  EXPECT_EQ(pattern, "~~~~~~-7");

  std::string cleared = "19930215";
  // Blanks typed over all three parts are a valid answer and clear the stored date.
  date(cleared, {"  ", "  ", "    "});
  EXPECT_EQ(cleared, std::string(8, ' '));
}

TEST_F(ValueEntryTest, TimesUpToTwentyFourHundred) {
  std::string value(4, ' ');
  std::string shown;
  keys().push_action([&] { shown = kit().text(kRow, kColumn + 2, 3); });
  keys().push_text("2400");
  EXPECT_EQ(enter_time(span_of(value), kRow, kColumn), terminal::kEnter);
  EXPECT_EQ(value, "2400");
  EXPECT_EQ(shown, ":MM");
  EXPECT_EQ(kit().text(kRow, kColumn, 5), "24:00");

  std::string refused = "0930";
  // 2400 is the last time taken, so one minute more is refused. In the second attempt 9 closed
  // with Enter becomes 09, which with 05 gives 0905.
  keys().push_text("2401");
  keys().push('x');
  keys().push_text("9");
  keys().push({terminal::kEnter});
  keys().push_text("05");
  enter_time(span_of(refused), kRow, kColumn);
  EXPECT_EQ(refused, "0905");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(ValueEntryTest, PhoneNumbersInPartsOrAsFreeText) {
  std::string value(20, ' ');
  // Ten digits fill the parts of three, three and four, so no Enter is needed. The brackets and
  // the dash are on the screen alone and are not stored.
  keys().push_text("2125551234");
  EXPECT_EQ(enter_phone(span_of(value), kRow, kColumn), terminal::kEnter);
  EXPECT_EQ(value, "2125551234" + std::string(10, ' '));
  EXPECT_EQ(kit().text(kRow, kColumn, 14), "(212) 555-1234");

  keys().push({terminal::kTab, terminal::kShiftTab, terminal::kEsc});  // on, back, then leave
  EXPECT_EQ(enter_phone(span_of(value), kRow, kColumn), terminal::kEsc);
  EXPECT_EQ(value.substr(0, 10), "2125551234");

  make_kit({.euro_phone = true});
  std::string euro(20, ' ');
  // Free text has no parts to fill: these 15 characters leave room in the 20, so Enter has to end
  // the entry. Letters are stored as capitals.
  keys().push_text("+44 20 7946 abc");
  keys().push(terminal::kEnter);
  enter_phone(span_of(euro), kRow, kColumn);
  EXPECT_EQ(euro, "+44 20 7946 ABC     ");
}

TEST_F(ValueEntryTest, NumbersTypedOverTheirDisplayForm) {
  double value = 1234567.5;
  std::string shown;
  keys().push_action([&] { shown = kit().text(kRow, kColumn, 13); });
  keys().push(terminal::kEsc);
  // Seven digits before the point and two after take 13 columns: one for the sign, seven digits,
  // two commas, the point and two decimals.
  EXPECT_EQ(enter_number(value, kRow, kColumn, 7, 2), terminal::kEsc);
  EXPECT_EQ(shown, " 1,234,567.50");
  EXPECT_EQ(value, 1234567.5);

  // Typed over the start of the old number, whose remaining characters Enter then drops, so that
  // 12.5 is read and not a mixture of both.
  keys().push_text("12.5");
  keys().push(terminal::kEnter);
  enter_number(value, kRow, kColumn, 7, 2);
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(kit().text(kRow, kColumn, 13), "        12.50");

  keys().push_text("9x5");  // a letter sends the cursor back to the first column
  keys().push(terminal::kEnter);
  enter_number(value, kRow, kColumn, 7, 2);
  EXPECT_EQ(value, 5.0);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(ValueEntryTest, PassingThroughANumberLeavesItAsStored) {
  // None of these survives its display form: 12.345 has a decimal too many and the other two do
  // not fit the 13 columns. Reading the screen back would change them.
  for (double stored : {12.345, 5e12, -3e15}) {
    double value = stored;
    // Right and Left bring the cursor back to the first column, where Enter leaves the number
    // untouched.
    keys().push({terminal::kRight, terminal::kLeft, terminal::kEnter});  // Enter in the first column
    enter_number(value, kRow, kColumn, 7, 2);
    EXPECT_EQ(value, stored);
  }
  EXPECT_EQ(kit().text(kRow, kColumn, 13), std::string(13, '*'));

  int integer = 5000;  // wider than the 4 columns of 3 digits: shown as asterisks
  keys().push(terminal::kTab);
  enter_integer(integer, kRow, kColumn, 3, 2);
  EXPECT_EQ(integer, 5000);
}

TEST_F(ValueEntryTest, TooManyDecimalsAreRefusedAndTheOldValueComesBack) {
  double value = 3.0;
  std::string after_refusal;
  keys().push_text("1.234");
  keys().push(terminal::kEnter);
  keys().push('x');
  // Runs after the x has answered the message, when the entry has started again but nothing new is
  // typed.
  keys().push_action([&] { after_refusal = kit().text(kRow, kColumn, 13); });
  keys().push_text("1.23");
  keys().push(terminal::kEnter);
  enter_number(value, kRow, kColumn, 7, 2);
  EXPECT_EQ(after_refusal, "         3.00");
  EXPECT_EQ(value, 1.23);

  int integer = 0;
  // It has no more than the five digits asked for and is still refused, so the size of the number
  // is checked as well as its width.
  keys().push_text("40000");
  keys().push({terminal::kEnter, Key{'x'}});
  keys().push_text("123");
  keys().push(terminal::kEnter);
  enter_integer(integer, kRow, kColumn, 5, 2);
  EXPECT_EQ(integer, 123);
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace
