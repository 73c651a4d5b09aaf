// The contact rules that need no file: record numbers in key form, the access rule, salutation and
// name line, the territory table and the phone formats by country.
#include <stdlib.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layouts/contact.h"
#include "layouts/contact_controls.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/field_merge.h"
#include "records/contacts/phone_format.h"
#include "records/contacts/record_number.h"
#include "records/contacts/salutation.h"
#include "records/contacts/territory.h"
#include "screen/editor/form_record.h"

namespace records {
namespace {

namespace c = contact_rec;

// LEFTJUST and RIGHTJUST as a case needs them, put back as they were afterwards.
class Justification {
 public:
  // Both values are saved before either variable is touched, so the destructor has the caller's
  // environment to go back to.
  Justification(bool left, bool right) {
    save("LEFTJUST", left_);
    save("RIGHTJUST", right_);
    set("LEFTJUST", left);
    set("RIGHTJUST", right);
  }
  // Runs at the end of the enclosing scope; in the number test that is each pass of the loop, so
  // one case's settings never reach the next.
  ~Justification() {
    restore("LEFTJUST", left_);
    restore("RIGHTJUST", right_);
  }

 private:
  // `present` tells a variable that was unset from one set to an empty string, since `value` is
  // empty for both.
  struct Saved {
    bool present = false;
    std::string value;
  };
  // The text is copied at once because the pointer from getenv may no longer be valid after a
  // later setenv or unsetenv of the same name.
  static void save(const char* name, Saved& s) {
    const char* v = ::getenv(name);
    s.present = v != nullptr;
    if (v) s.value = v;
  }
  // Off means absent, not "0" or empty, so a variable inherited from the caller's environment
  // cannot leak into a case that wants it off.
  static void set(const char* name, bool on) {
    if (on) ::setenv(name, "1", 1);
    else ::unsetenv(name);
  }
  // A variable that was absent is removed again; setting it to "" instead would leave it visible
  // to getenv.
  static void restore(const char* name, const Saved& s) {
    if (s.present) ::setenv(name, s.value.c_str(), 1);
    else ::unsetenv(name);
  }
  Saved left_, right_;
};

// `key` is the full expected key, padding included, because the test compares it exactly.
struct NumberCase {
  const char* name;
  std::string typed;
  bool leftjust, rightjust;
  std::string key;
};

// Without a setting, a leading non-digit part stays left and the digits go right: "ab 12" loses
// its blank and becomes "ab", six blanks, "12". A number that starts with a digit goes right as a
// whole, as "12ab" does. LEFTJUST closes the gap only when there is a prefix, so "12345" still
// ends up on the right.
TEST(RecordNumber, NormalisesTypedNumbersIntoKeyForm) {
  // In the control character case the literal is split after \x02 and \x1b because the "A" and "5"
  // that follow are hex digits and would be read as part of the escape.
  const std::vector<NumberCase> cases = {
      {"letters blank digits", "ab 12", false, false, "ab      12"},
      {"letters blank digits, LEFTJUST", "ab 12", true, false, "ab12      "},
      {"five digits, LEFTJUST", "12345", true, false, "     12345"},
      {"digits only", "  42", false, false, "        42"},
      {"RIGHTJUST keeps the letters on the right", "ab 12", false, true, "      ab12"},
      {"prefix characters", "#-7", false, false, "#-       7"},
      {"digits then letters", "12ab", false, false, "      12ab"},
      {"blanks only", "          ", false, false, "          "},
      {"empty", "", false, false, "          "},
      {"ten punctuation characters", "!@#$%^&*-+", false, false, "!@#$%^&*-+"},
      {"ten other punctuation characters", "(),;:'\"[]{", false, false, "(),;:'\"[]{"},
      {"control characters", std::string("\x01\x02" "A\x1b" "5\t"), false, false, "A        5"},
      {"only the first ten count", "ABCDEFGHIJKL", false, false, "ABCDEFGHIJ"},
  };
  for (const NumberCase& k : cases) {
    // Must stay alive across the call below, as the settings last only as long as this object.
    Justification j(k.leftjust, k.rightjust);
    const std::string key = normalise_record_number(k.typed);
    EXPECT_EQ(key, k.key) << k.name;
    EXPECT_EQ(key.size(), kRecordNumberWidth) << k.name;
  }
}

// The scan stops at the first character that is no letter, so "x#y" gives "x", although a key
// keeps punctuation in its left part. The result is cut at ten characters, the width of a key.
TEST(RecordNumber, TypedPrefixIsTheLeadingLetters) {
  EXPECT_EQ(typed_prefix("AB 12"), "AB");
  EXPECT_EQ(typed_prefix("12"), "");
  EXPECT_EQ(typed_prefix("x#y"), "x");
  EXPECT_EQ(typed_prefix("ABCDEFGHIJKL"), "ABCDEFGHIJ");
}

// One row per level mod 20: what each kind of record rep allows a user "ABCG" (rep ABC, group G).
struct AccessRow {
  // The row number, 0 to 19; the test adds multiples of 20 to it.
  int level;
  // see, change for: blank rep, equal rep, same code other group, foreign rep of group G,
  // foreign rep without group, foreign rep of another group
  std::array<bool, 6> see, change;
};

// Rights do not simply grow with the level: 8 allows everything while 9 to 11 are narrower again,
// and 17 to 19 see every rep but change none. A new rule therefore has to be checked row by row,
// not by a threshold.
TEST(AccessRule, EveryLevelAgainstEveryKindOfRep) {
  // Three characters of rep code and one of group. The order must match the columns of `see` and
  // `change`, since one index is used for all three arrays.
  const std::array<std::string, 6> reps = {"    ", "ABCG", "ABCH", "XYZG", "XYZ ", "XYZH"};
  constexpr bool T = true, F = false;
  const std::vector<AccessRow> table = {
      {0, {T, T, F, F, F, F}, {F, F, F, F, F, F}},
      {1, {T, T, T, F, F, F}, {T, F, F, F, F, F}},
      {2, {T, T, F, T, T, F}, {T, F, F, F, F, F}},
      {3, {T, T, T, T, T, T}, {T, F, F, F, F, F}},
      {4, {T, T, F, F, F, F}, {T, T, F, F, F, F}},
      {5, {T, T, T, F, F, F}, {T, T, F, F, F, F}},
      {6, {T, T, F, T, T, F}, {T, T, F, F, F, F}},
      {7, {T, T, T, T, T, T}, {T, T, F, F, F, F}},
      {8, {T, T, T, T, T, T}, {T, T, T, T, T, T}},
      {9, {T, T, T, F, F, F}, {T, T, T, F, F, F}},
      {10, {T, T, F, T, T, F}, {T, T, T, F, F, F}},
      {11, {T, T, T, T, T, T}, {T, T, T, F, F, F}},
      {12, {T, T, T, T, T, T}, {T, T, T, T, T, T}},
      {13, {T, T, T, T, T, F}, {T, T, T, T, T, F}},
      {14, {T, T, T, T, T, T}, {T, T, T, T, T, F}},
      {15, {T, T, T, T, T, T}, {T, T, T, T, T, T}},
      {16, {T, T, T, T, T, T}, {T, T, T, T, T, T}},
      {17, {T, T, T, T, T, T}, {F, F, F, F, F, F}},
      {18, {T, T, T, T, T, T}, {F, F, F, F, F, F}},
      {19, {T, T, T, T, T, T}, {F, F, F, F, F, F}},
  };
  for (const AccessRow& row : table) {
    // Row 19, for example, is tried as levels 19, 39 and 99.
    for (int offset : {0, 20, 80}) {  // the level counts modulo 20
      UserRights user{row.level + offset, "ABCG", true};
      for (std::size_t r = 0; r < reps.size(); ++r) {
        EXPECT_EQ(may_see(user, reps[r]), row.see[r]) << "level " << user.access_level << " sees rep '" << reps[r] << "'";
        EXPECT_EQ(may_change(user, reps[r]), row.change[r])
            << "level " << user.access_level << " changes rep '" << reps[r] << "'";
      }
    }
  }
}

// A rep field of NULs counts as blank, but one with a code before the NUL does not: "XYZ" plus NUL
// is still a foreign rep.
TEST(AccessRule, BlankEndsAtANulAndRepControlOffAllowsAll) {
  // Built by count, because a literal of NULs would convert to an empty string.
  const std::string nuls(4, '\0');
  const std::string code_then_nul = std::string("XYZ") + '\0';
  UserRights level0{0, "ABCG", true};
  EXPECT_TRUE(may_see(level0, nuls));
  // Level 1 may change blank reps only, so the two answers below show directly whether a field was
  // taken as blank.
  UserRights level1{1, "ABCG", true};
  EXPECT_TRUE(may_change(level1, nuls));
  EXPECT_FALSE(may_change(level1, code_then_nul));
  // A user without a group letter passes the group rule on any record.
  UserRights no_group{2, "ABC ", true};
  // With group G in the user's code, level 2 refuses this same rep, as the last column of the
  // table shows.
  EXPECT_TRUE(may_see(no_group, "XYZH"));
  // Level 0 with rep control on would refuse both calls, so only the switched-off control can let
  // them through.
  UserRights off{0, "ABCG", false};
  EXPECT_TRUE(may_see(off, "XYZH"));
  EXPECT_TRUE(may_change(off, "XYZH"));
  // The two pairs hold both sides of a boundary: deleting begins between levels 8 and 9, changing
  // the auto letter between 12 and 13.
  EXPECT_FALSE(may_delete(UserRights{8, "ABCG", true}));
  EXPECT_TRUE(may_delete(UserRights{9, "ABCG", true}));
  EXPECT_FALSE(may_change_auto_letter(UserRights{12, "ABCG", true}));
  EXPECT_TRUE(may_change_auto_letter(UserRights{13, "ABCG", true}));
}

// Fills the whole fixed part with blanks before setting the texts, so name parts passed as "" are
// blank fields rather than NULs, and the length word matches the real size.
std::vector<std::uint8_t> contact(std::string_view prefix, std::string_view first, std::string_view initial,
                                  std::string_view last, std::string_view salutation = "") {
  std::vector<std::uint8_t> rec(c::kFixedLength, ' ');
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  bytes::set_text(rec, c::prefix, prefix);
  bytes::set_text(rec, c::first_name, first);
  bytes::set_text(rec, c::initial, initial);
  bytes::set_text(rec, c::last_name, last);
  bytes::set_text(rec, c::salutation, salutation);
  return rec;
}

// Cuts out the name bytes that build_salutation compares with the current name. The record must
// reach the end of the block, which those from contact() do; nothing is checked here.
std::vector<std::uint8_t> name_block_of(const std::vector<std::uint8_t>& rec) {
  return {rec.begin() + c::name_block.offset, rec.begin() + c::name_block.offset + c::name_block.width};
}

// `remembered_from` is a whole record from which the earlier name block is cut, `now` is the
// record before the call, and `salutation` is the text expected after it.
struct SalutationCase {
  const char* name;
  SalutationStyle style;
  std::vector<std::uint8_t> remembered_from, now;
  std::string salutation;
  bool changed;
};

// The informal style takes the first name, but falls back to prefix and last name when the first
// name is only initials, so "J. R." Rowe becomes "Ms Rowe". A salutation is rebuilt only if the
// part its style depends on has changed: Hale to Hales alters the formal "Mr Hale" but leaves the
// informal "Tom", and a hand-typed text survives an unchanged name.
TEST(Salutation, BuildsBothStylesFromTheNameAsItChanged) {
  const auto F = SalutationStyle::formal, I = SalutationStyle::informal;
  // A blank remembered name makes any name count as new. A prefix alone is no name, hence
  // "Sir/Madam" for a bare "Mr".
  const auto nobody = contact("", "", "", "");
  const std::vector<SalutationCase> cases = {
      {"no name at all", I, nobody, contact("Mr", "", "", "", ""), "Sir/Madam", true},
      {"formal, new name", F, nobody, contact("Dr", "Ada", "B", "Lovell"), "Dr Lovell", true},
      {"formal without prefix", F, nobody, contact("", "Ada", "", "Lovell"), "Lovell", true},
      {"informal, new name", I, nobody, contact("Dr", "Ada", "", "Lovell"), "Ada", true},
      {"informal, one letter and a period", I, nobody, contact("Ms", "J.", "", "Rowe"), "Ms Rowe", true},
      {"informal, one letter", I, nobody, contact("Ms", "J", "", "Rowe"), "Ms Rowe", true},
      {"informal, two initials", I, nobody, contact("Ms", "J. R.", "", "Rowe"), "Ms Rowe", true},
      {"unchanged name keeps a typed salutation", I, contact("Mr", "Tom", "", "Hale"),
       contact("Mr", "Tom", "", "Hale", "Dear old Tom"), "Dear old Tom", false},
      {"informal, only the last name changed", I, contact("Mr", "Tom", "", "Hale"),
       contact("Mr", "Tom", "", "Hales", "Tom"), "Tom", false},
      {"formal, only the first name changed", F, contact("Mr", "Tom", "", "Hale"),
       contact("Mr", "Thomas", "", "Hale", "Mr Hale"), "Mr Hale", false},
      {"formal, the last name changed", F, contact("Mr", "Tom", "", "Hale"),
       contact("Mr", "Tom", "", "Hales", "Mr Hale"), "Mr Hales", true},
  };
  for (const SalutationCase& k : cases) {
    // A copy, as build_salutation writes into the record it is given and the case is const.
    std::vector<std::uint8_t> rec = k.now;
    const bool changed = build_salutation(rec, name_block_of(k.remembered_from), k.style);
    EXPECT_EQ(std::string(bytes::text(rec, c::salutation)), k.salutation) << k.name;
    EXPECT_EQ(bytes::raw_text(rec, c::salutation).size(), 30u) << k.name;
    EXPECT_EQ(changed, k.changed) << k.name;
  }
}

// 200 bytes do not reach the end of the salutation field, so nothing is built and false comes
// back; name_line still returns its full 65 blanks.
TEST(Salutation, ARecordTooShortIsLeftAlone) {
  std::vector<std::uint8_t> rec(200, ' ');
  const std::vector<std::uint8_t> block(46, ' ');
  EXPECT_FALSE(build_salutation(rec, block, SalutationStyle::formal));
  EXPECT_EQ(name_line(rec), std::string(65, ' '));
}

// The line is always padded to 65: "Dr Ada B. Lovell" has 16 characters and 49 blanks. The period
// after the initial is added by name_line, and a prefix without a name gives a blank line.
TEST(NameLine, JoinsTheNamePartsThatAreThere) {
  EXPECT_EQ(name_line(contact("Dr", "Ada", "B", "Lovell")), "Dr Ada B. Lovell" + std::string(49, ' '));
  EXPECT_EQ(name_line(contact("", "", "", "Lovell")), "Lovell" + std::string(59, ' '));
  EXPECT_EQ(name_line(contact("Mr", "", "", "")), std::string(65, ' '));
}

// A territory record holding the given entries (low, high, rep) after its key.
std::vector<std::uint8_t> territory_record(const std::vector<std::array<const char*, 3>>& entries,
                                           std::size_t size = territory_rec::kFirstEntry + territory_rec::kTableSize) {
  // Blank filling also ends the table, since the first unused entry then has a blank low code.
  std::vector<std::uint8_t> rec(size, ' ');
  for (std::size_t n = 0; n < entries.size(); ++n) {
    // The entries must fit in `size`; the helper does not check this.
    const std::size_t at = territory_rec::kFirstEntry + n * territory_rec::kEntrySize;
    bytes::set_text(rec, {at, 10}, entries[n][0]);
    bytes::set_text(rec, {at + 10, 10}, entries[n][1]);
    bytes::set_text(rec, {at + 20, 3}, entries[n][2]);
  }
  return rec;
}

TEST(Territory, FirstMatchingRangeOverTheBoundsLength) {
  // Only as many characters as the bound has are compared: "19999-1234" is cut to "199" and falls
  // in 100 to 199. It would also fit 15000 to 29999, but the earlier entry wins. "20000" gives
  // "200", past the first range, and so reaches the second.
  const auto table = territory_record({{"100", "199", "AAA"}, {"15000", "29999", "BBB"}, {"", "99999", "CCC"},
                                       {"30000", "99999", "DDD"}});
  EXPECT_EQ(territory_entries(table), 2);  // the blank low code ends the table
  EXPECT_EQ(territory_rep(table, "10000"), "AAA");
  EXPECT_EQ(territory_rep(table, "19999-1234"), "AAA");
  EXPECT_EQ(territory_rep(table, "20000"), "BBB");
  EXPECT_EQ(territory_rep(table, "35000"), "");  // past the end of the table
  EXPECT_EQ(territory_rep(table, "0999"), "");
  EXPECT_EQ(territory_rep(table, "   "), "");
}

TEST(Territory, AShortRecordEndsAtItsLastWholeEntry) {
  const auto whole = territory_record({{"1", "4", "AAA"}, {"5", "9", "BBB"}});
  // An entry's texts take at least 23 bytes, so 30 bytes hold the first entry and only a piece of
  // the second. Code "6" would match that second entry if it were read.
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + territory_rec::kFirstEntry + 30);
  EXPECT_EQ(territory_entries(cut), 1);
  EXPECT_EQ(territory_rep(cut, "6"), "");
  EXPECT_EQ(territory_rep(cut, "2"), "AAA");
  EXPECT_EQ(territory_entries(std::vector<std::uint8_t>(5, ' ')), 0);
}

// A blank country counts as home and trailing blanks are ignored, but case matters and the code
// must be complete: "us" and "C" are treated as foreign.
TEST(PhoneFormat, ForeignCountriesMakeThePhoneFieldsFreeForm) {
  for (const char* home : {"", "  ", "US", "CN", "US "}) EXPECT_FALSE(free_form_phones(home)) << "'" << home << "'";
  for (const char* abroad : {"GB", "DE", "us", "C"}) EXPECT_TRUE(free_form_phones(abroad)) << abroad;

  // One phone field and one plain field, to show that the conversion alters the first type from 11
  // to 12 and leaves the other alone.
  screen::FormWriter writer("MAIN  ", "Phone:");
  screen::FieldSpec phone;
  phone.type = 11;
  phone.length = 14;
  phone.value_offset = 164;
  writer.add_field(phone);
  screen::FieldSpec text;
  text.type = 0;
  text.length = 10;
  text.value_offset = 12;
  writer.add_field(text);
  const auto free_form = free_form_phone_form(writer.record());
  screen::Form form;
  ASSERT_EQ(form.load(free_form), 0);
  EXPECT_EQ(form.field(0).type(), 12);
  EXPECT_EQ(form.field(1).type(), 0);
}

// Each unit must begin exactly where the one before it ended, which rules out both gaps and
// overlaps from the company name to the maximum length. A gap would be bytes that no merge ever
// carries over.
TEST(MergeUnits, CoverTheRecordOnceAndKeepOverlappingFieldsTogether) {
  const MergeUnits units = merge_units(nullptr);
  std::size_t at = c::company.offset;
  for (const bytes::Field& u : units) {
    EXPECT_EQ(u.offset, at);
    EXPECT_GT(u.width, 0u);
    at = u.offset + u.width;
  }
  EXPECT_EQ(at, c::kMaxLength);
  // The fixed fields are units of their own.
  EXPECT_NE(std::find_if(units.begin(), units.end(), [](const bytes::Field& u) { return u.offset == 215 && u.width == 20; }),
            units.end());
}

}  // namespace
}  // namespace records

namespace records {
namespace {

// Bytes from a fixed seed, so that a failure can be seen again.
std::vector<std::uint8_t> random_bytes(std::mt19937& random, std::size_t size) {
  // The generator comes by reference, so each call goes on in the sequence; a copy would hand out
  // the same bytes again.
  std::vector<std::uint8_t> out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(random() & 0xFF);
  return out;
}

// The seed fixes the whole sequence, so the round number in a failure message is enough to find
// the same input again. Adding or reordering draws changes every later round.
TEST(BadInput, RandomBytesAndShortRecordsKeepEveryRuleInsideItsBounds) {
  std::mt19937 random(1993);
  const MergeUnits units = merge_units(nullptr);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t size = static_cast<std::size_t>(random() % 600);
    const auto data = random_bytes(random, size);
    // Up to 12 bytes, two more than a key holds, so the cut to ten is exercised as well; short
    // data gives shorter or empty text.
    const std::string text(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 12)));
    const std::string key = normalise_record_number(text);
    ASSERT_EQ(key.size(), kRecordNumberWidth) << round;
    // Without the cast, bytes above 0x7F would be negative where char is signed and would fail the
    // comparison.
    for (char ch : key) ASSERT_GE(static_cast<unsigned char>(ch), ' ') << round;

    const std::string rep = territory_rep(data, text);
    ASSERT_LE(rep.size(), 3u) << round;
    ASSERT_LE(territory_entries(data), territory_rec::kEntries);

    // Salutation and name line touch the salutation alone, and only in a record that holds it.
    auto contact = data;
    // 0 to 59 bytes, so the remembered block is at times too short and at times too long.
    const auto block = random_bytes(random, static_cast<std::size_t>(random() % 60));
    build_salutation(contact, block, round % 2 ? SalutationStyle::formal : SalutationStyle::informal);
    for (std::size_t i = 0; i < contact.size(); ++i) {
      if (i < c::salutation.offset || i >= c::salutation.offset + c::salutation.width) {
        ASSERT_EQ(contact[i], data[i]) << round;
      }
    }
    ASSERT_EQ(name_line(contact).size(), kNameLineWidth);

    // A merge writes inside the working record only, and never below the company name.
    auto working = random_bytes(random, static_cast<std::size_t>(random() % 700));
    // Kept because merge_changes writes into `working` itself.
    const auto before = working;
    const auto saved = random_bytes(random, static_cast<std::size_t>(random() % 700));
    merge_changes(units, working, saved, data);
    ASSERT_EQ(working.size(), before.size());
    // Starts at 2 because bytes 0 and 1 are the length word, which a merge may update.
    for (std::size_t i = 2; i < std::min<std::size_t>(working.size(), c::company.offset); ++i)
      ASSERT_EQ(working[i], before[i]) << round;
    // The length word may not claim more bytes than the buffer has; the floor of 2 covers buffers
    // no longer than the word itself.
    ASSERT_LE(bytes::record_length_word(working), std::max<std::size_t>(working.size(), 2));
  }
}

}  // namespace
}  // namespace records
