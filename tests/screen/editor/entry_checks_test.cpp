/*
 * Pins down what happens to typed input, from a single key to the value put in the record. The
 * first tests classify keys for text and number fields, the next fix the layout and starting text
 * of the date and time editors, and the rest finish an entry. Finishing yields an outcome with
 * either a value to store or a refusal, which carries a message number and the figures for its
 * text. National settings and today's date are passed in as arguments, so rows can be checked
 * without a screen or a clock.
 */
#include "screen/editor/entry_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "platform/terminal/keys.h"

namespace {

using screen::EntryPart;
using screen::KeyUse;
using screen::NationalSettings;
using screen::NumberKeyUse;
using screen::Refusal;
using screen::TypedKey;

// The two settings differ in the third flag alone, which is EUROCHAR, so a row whose two results
// differ shows the effect of that flag.
const NationalSettings kPlain{};
const NationalSettings kEuroChar{false, false, true};
constexpr screen::Date kTuesday{2026, 12, 22};
constexpr screen::Date kSunday{2026, 12, 20};

// These two messages take no figures, so the argument list is empty. The number refusals further
// down carry the digits, and for decimals also their count.
const Refusal kBadDate{screen::kMsgInvalidDate, {}};
const Refusal kBadTime{screen::kMsgInvalidTime, {}};

// With EUROCHAR, codes such as 0x82 and 0xB0 are stored in a text field, 0xB1 and 0xBF are
// ignored, and 0xC4 still ends the entry. Type C raises the letter before looking it up in the
// allowed list, so y matches " YN"; type c looks it up as typed and drops it.
TEST(EntryChecks, TextFieldsTakeTheirCharacters) {
  struct Row {
    std::uint16_t key;
    char type;
    const char* allowed;
    TypedKey plain;
    TypedKey euro;
  };
  const TypedKey end{KeyUse::end};
  const TypedKey ignore{KeyUse::ignore};
  auto store = [](int c) { return TypedKey{KeyUse::store, static_cast<std::uint8_t>(c)}; };
  const Row rows[] = {
      {'x', 'a', "", store('x'), store('x')},
      {'x', 'A', "", store('X'), store('X')},
      {'~', 'a', "", store('~'), store('~')},
      {0x82, 'a', "", end, store(0x82)},  // an accented letter ends the entry without EUROCHAR
      {0x82, 'A', "", end, store(0x82)},  // and is not raised with it
      {0xB0, 'a', "", end, store(0xB0)},
      {0xB1, 'a', "", end, ignore},
      {0xBF, 'a', "", end, ignore},
      {0xC4, 'a', "", end, end},
      {0x82, 'Z', "", end, ignore},
      {0x1F, 'a', "", ignore, ignore},  // control characters never go into a text
      {0x7F, 'a', "", ignore, ignore},
      {'y', 'C', " YN", store('Y'), store('Y')},
      {'y', 'c', " YN", ignore, ignore},
      {'Q', 'C', " YN", ignore, ignore},
      {'~', 'C', "0123456789~- ", store('~'), store('~')},
      {'/', 'C', "0123456789~- ", ignore, ignore},
      {'5', 'Z', "", store('5'), store('5')},
      {' ', 'z', "", store(' '), store(' ')},
      {'a', 'Z', "", ignore, ignore},
      {'x', 'q', "", ignore, ignore},  // no such type
      {terminal::kF1, 'a', "", end, end},
      {terminal::kAltA, 'Z', "", end, end},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::typed_key(r.key, r.type, r.allowed, kPlain), r.plain) << std::hex << r.key << " " << r.type;
    EXPECT_EQ(screen::typed_key(r.key, r.type, r.allowed, kEuroChar), r.euro) << std::hex << r.key << " " << r.type;
  }
}

// Digits, blank, comma and minus are typed over the number. A point counts as such a key when the
// field has decimals; with none it sends the cursor to the first column, as other printable
// characters like + and x do. The accented 0x82 ends the entry unless EUROCHAR is set, when it is
// treated like x.
TEST(EntryChecks, NumberFieldsTypeOverOrGoBackToTheStart) {
  struct Row {
    std::uint16_t key;
    int decimals;
    NumberKeyUse plain;
    NumberKeyUse euro;
  };
  const auto over = NumberKeyUse::type_over, first = NumberKeyUse::first_column, end = NumberKeyUse::end;
  const Row rows[] = {
      {'7', 0, over, over},           {' ', 0, over, over},      {',', 0, over, over},  {'-', 0, over, over},
      {'.', 2, over, over},           {'.', 0, first, first},    {'+', 2, first, first}, {'x', 2, first, first},
      {terminal::kTab, 2, end, end},  {terminal::kEsc, 2, end, end}, {terminal::kShiftTab, 2, end, end},
      {terminal::kF10, 2, end, end},  {0x82, 2, end, first},     {0xC4, 2, end, end},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(screen::number_key_use(r.key, r.decimals, kPlain), r.plain) << std::hex << r.key;
    EXPECT_EQ(screen::number_key_use(r.key, r.decimals, kEuroChar), r.euro) << std::hex << r.key;
  }
}

// The three numbers are the offset in the stored YYYYMMDD, the length, and the column on screen.
// {4, 2, 0} is thus the month shown first, and the steps from 0 to 3 to 6 leave one column between
// parts. The first national flag swaps day and month, while the year stays last.
TEST(EntryChecks, DatePartsFollowTheShownOrder) {
  const std::array<EntryPart, 3> plain = {{{4, 2, 0}, {6, 2, 3}, {0, 4, 6}}};
  const std::array<EntryPart, 3> euro = {{{6, 2, 0}, {4, 2, 3}, {0, 4, 6}}};
  EXPECT_EQ(screen::date_entry_parts(kPlain), plain);
  EXPECT_EQ(screen::date_entry_parts(NationalSettings{true, false, false}), euro);
}

// A stored time of 0000 opens as an empty one, with the letters HHMM. Nothing is lost by that,
// because finishing untouched letters gives 0000 again.
TEST(EntryChecks, EditorsStartFromLettersForAnEmptyValue) {
  EXPECT_EQ(screen::date_entry_text("        "), "YYYYMMDD");
  EXPECT_EQ(screen::date_entry_text("19930215"), "19930215");
  EXPECT_EQ(screen::date_entry_text("~~~~~~-7"), "~~~~~~-7");
  EXPECT_EQ(screen::time_entry_text("    "), "HHMM");
  EXPECT_EQ(screen::time_entry_text("0000"), "HHMM");
  EXPECT_EQ(screen::time_entry_text("0930"), "0930");
}

// Each part is read as a number, with letters and blanks as 0. Three positive parts make a date,
// which must exist and lie in 1800 to 2999. Otherwise the parts are amounts added to today: "2024"
// alone means 2024 years on, or 4050, which is refused. All zeros give a blank date. A ~ anywhere
// keeps the entry as a pattern: in "~5YY1~DD" the year reads 0, the month 1 and the day 0, so
// "~~~~01~~" is stored.
TEST(EntryChecks, FinishedDates) {
  struct Row {
    const char* what;
    const char* text;  // the working text, in the stored order YYYYMMDD
    screen::Date today;
    const char* stored;  // nullptr: refused with message 38
  };
  const Row rows[] = {
      {"a full date", "19930215", kTuesday, "19930215"},
      {"year 50 is 2050", "50YY0215", kTuesday, "20500215"},
      {"year 51 is 1951", "51  0215", kTuesday, "19510215"},
      {"year 00 is no year: two months and fifteen days on", "00  0215", kTuesday, "20270309"},
      {"-7 in the day part: a week back", "YYYYMM-7", kTuesday, "20261215"},
      {"-7 from a Sunday lands on Sunday: back to Friday", "    MM-7", kSunday, "20261211"},
      {"untouched letters are no date", "YYYYMMDD", kTuesday, "        "},
      {"blanks are no date", "        ", kTuesday, "        "},
      {"zeros are no date", "00000000", kTuesday, "        "},
      {"a short text is padded with blanks", "2024", kTuesday, nullptr},  // 2024 years on
      {"29 February in a leap year", "20240229", kTuesday, "20240229"},
      {"29 February in a common year", "20230229", kTuesday, nullptr},
      {"31 April", "19930431", kTuesday, nullptr},
      {"month 13", "19931315", kTuesday, nullptr},
      {"day 32", "19930132", kTuesday, nullptr},
      {"year 1799", "17991231", kTuesday, nullptr},
      {"year 1800", "18000101", kTuesday, "18000101"},
      {"year 2999", "29991231", kTuesday, "29991231"},
      {"year 3000", "30000101", kTuesday, nullptr},
      {"year 100 is not expanded", "01000101", kTuesday, nullptr},
      {"a day of 0 makes the year an amount: too far", "19930200", kTuesday, nullptr},
      {"a blank part stays any", "~~~~  -7", kTuesday, "~~~~~~-7"},
      {"a month on, each time", "~~~~01  ", kTuesday, "~~~~01~~"},
      {"letters beside a ~ are any", "YYYYMM~~", kTuesday, "~~~~~~~~"},
      {"a ~ ends the number it stands in", "~5YY1~DD", kTuesday, "~~~~01~~"},
  };
  for (const Row& r : rows) {
    auto outcome = screen::complete_date_entry(r.text, r.today);
    if (r.stored == nullptr) {
      // The streamed text is evaluated only when the check fails, which means a value was
      // accepted, so reading it here does not touch an empty optional.
      EXPECT_FALSE(outcome.accepted()) << r.what << ": " << *outcome.value;
      EXPECT_EQ(outcome.refusal, kBadDate) << r.what;
    } else {
      // An ASSERT, because the next line dereferences the value; a refusal here ends the whole
      // test, and later rows do not run.
      ASSERT_TRUE(outcome.accepted()) << r.what;
      EXPECT_EQ(*outcome.value, r.stored) << r.what;
    }
  }
}

// 2400 is the latest time taken, and 2401 is already refused. Hours and minutes are read
// separately, so " 9 5" is 9 and 5, stored as 0905, while a lone "9" is padded with blanks and
// becomes 0900.
TEST(EntryChecks, FinishedTimes) {
  struct Row {
    const char* text;
    const char* stored;  // nullptr: refused with message 39
  };
  const Row rows[] = {
      {"1430", "1430"}, {"0000", "0000"}, {"2400", "2400"}, {"2359", "2359"}, {"HHMM", "0000"},
      {"    ", "0000"}, {" 9 5", "0905"}, {"9", "0900"},    {"2401", nullptr}, {"2500", nullptr},
      {"0060", nullptr}, {"9960", nullptr},
  };
  for (const Row& r : rows) {
    auto outcome = screen::complete_time_entry(r.text);
    if (r.stored == nullptr) {
      EXPECT_FALSE(outcome.accepted()) << r.text;
      EXPECT_EQ(outcome.refusal, kBadTime) << r.text;
    } else {
      ASSERT_TRUE(outcome.accepted()) << r.text;
      EXPECT_EQ(*outcome.value, r.stored) << r.text;
    }
  }
}

// The digits count places before the point, so with 7 and 2 the value 1,234,567.50 just fits and
// 12345678 does not. Commas are skipped. Text without digits reads as 0 rather than being refused,
// but a second point or a second leading minus is refused.
TEST(EntryChecks, FinishedNumbers) {
  // The rows point at these two objects, so they must be declared before the table.
  const Refusal too_long_7_2{screen::kMsgNumberTooLong, {7, 2}};
  const Refusal too_long_5{screen::kMsgIntegerTooLong, {5}};
  struct Row {
    const char* typed;
    int digits, decimals;
    double value;
    const Refusal* refusal;  // nullptr: accepted with `value`
  };
  const Row rows[] = {
      {" 1,234,567.50", 7, 2, 1234567.5, nullptr},  // the display form reads back
      {"-1,234,567.50", 7, 2, -1234567.5, nullptr},
      {"12 34        ", 7, 2, 12, nullptr},          // a blank after digits ends the number
      {"   5         ", 7, 2, 5, nullptr},
      {".5", 7, 2, 0.5, nullptr},
      {"5-", 7, 2, 5, nullptr},
      {"", 7, 2, 0, nullptr},
      {"abc", 7, 2, 0, nullptr},
      {"-", 7, 2, 0, nullptr},
      {"12345678", 7, 2, 0, &too_long_7_2},
      {"1.234", 7, 2, 0, &too_long_7_2},
      {"1..2", 7, 2, 0, &too_long_7_2},
      {"1.2.3", 7, 2, 0, &too_long_7_2},
      {"--5", 7, 2, 0, &too_long_7_2},
      {"123456", 5, 0, 0, &too_long_5},
      {"12,345", 5, 0, 12345, nullptr},
      {"1.5", 5, 0, 0, &too_long_5},  // no decimals at all
  };
  for (const Row& r : rows) {
    auto outcome = screen::complete_number_entry(r.typed, r.digits, r.decimals);
    if (r.refusal == nullptr) {
      ASSERT_TRUE(outcome.accepted()) << '"' << r.typed << '"';
      // Exact comparison of doubles works because the accepted values here, such as 0.5 and
      // 1234567.5, have exact binary forms. A row with 0.1 would depend on how the value is
      // computed.
      EXPECT_EQ(*outcome.value, r.value) << '"' << r.typed << '"';
    } else {
      EXPECT_FALSE(outcome.accepted()) << '"' << r.typed << '"';
      EXPECT_EQ(outcome.refusal, *r.refusal) << '"' << r.typed << '"';
    }
  }
}

// Two limits apply: the digits of the field and the range of its signed storage. 99999 has the
// allowed five digits but exceeds the 32767 that two bytes hold; 123456 already has too many
// digits. Both give the same refusal, quoting the digits and not the range.
TEST(EntryChecks, IntegersMustFitTheirStorage) {
  constexpr std::optional<int> kRefused;  // refused with message 45 and the digits
  struct Row {
    const char* typed;
    int digits, bytes;
    std::optional<int> value;
  };
  const Row rows[] = {
      {"32,767", 5, 2, 32767}, {"-32768", 5, 2, -32768}, {"32768", 5, 2, kRefused}, {"-32769", 5, 2, kRefused},
      {"99999", 5, 2, kRefused}, {"123456", 5, 2, kRefused}, {"127", 3, 1, 127}, {"-128", 3, 1, -128},
      {"128", 3, 1, kRefused}, {"-129", 3, 1, kRefused}, {"", 3, 1, 0}, {"1.5", 3, 1, kRefused},
  };
  for (const Row& r : rows) {
    auto outcome = screen::complete_integer_entry(r.typed, r.digits, r.bytes);
    // Comparing the optionals covers both cases at once, since two empty ones are equal and an
    // empty one never equals a number.
    EXPECT_EQ(outcome.value, r.value) << r.typed;
    if (!r.value) {
      // The parentheses around the Refusal are needed, because the preprocessor would otherwise
      // split the macro's arguments at the comma inside the braces.
      EXPECT_EQ(outcome.refusal, (Refusal{screen::kMsgIntegerTooLong, {r.digits}})) << r.typed;
    }
  }
}

// Negative zero compares equal to 0.0, so the equality check alone would let it through; signbit
// is what tells the two apart.
TEST(EntryChecks, ANegativeZeroIsStoredAsZero) {
  for (const char* typed : {"-0", "-0.00", "-.0"}) {
    auto outcome = screen::complete_number_entry(typed, 7, 2);
    ASSERT_TRUE(outcome.accepted()) << typed;
    EXPECT_EQ(*outcome.value, 0.0) << typed;
    EXPECT_FALSE(std::signbit(*outcome.value)) << typed;
  }
}

}  // namespace
