// The maintenance screen of a code table, run on the demo database with scripted keys.
#include <gtest/gtest.h>

#include "records/codes/code_maintenance.h"
#include "tests/records/codes/codes_fixture.h"

namespace {

using namespace terminal;
using records::maintain_codes;

// Numbers of the tables, which are not always the prefixes of their records: countries are table 5
// but have prefix '6'.
constexpr int kActivities = 0, kReps = 2, kCountries = 5;
constexpr int kCodeRow = 8;       // UCFM10: the code field's row
constexpr int kMessageRow = 22;

// Each test writes the whole key script first and then runs the screen, which returns when the
// script leads it out. A look_at between two keys records one row at that point, so seen fills up
// in script order. With a code on the screen, one Esc clears it and a second leaves.
class CodeMaintenanceTest : public codes_test::CodesFixture {
 protected:
  std::string template_line(const std::string& country, std::size_t line) {
    // A missing record gives a text no template holds, so the comparison fails with a readable
    // message instead of using an empty optional.
    auto rec = code_record('6', country);
    return rec ? std::string(bytes::text(*rec, records::country_rec::template_line(line))) : "(missing)";
  }
  std::vector<std::string> seen;
};

TEST_F(CodeMaintenanceTest, PgDnOnTheLastCodeShowsMessage358AndStays) {
  // Three characters fill the code field, so the record comes up without Enter.
  keys().push_text("SAL");
  keys().push(kPgDn);
  look_at(kMessageRow, seen);
  // Takes the message away; the code field is then looked at to show that the screen has not
  // moved.
  keys().push(kEnter);
  look_at(kCodeRow, seen);
  keys().push({kEsc, kEsc});
  maintain_codes(database, kActivities);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "  There are no more codes in this table");
  EXPECT_EQ(seen[1], "           Activity Code: SAL");
  // No read went beyond the script, so the keys above are all the screen asked for.
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(CodeMaintenanceTest, PgDnAndPgUpWalkTheTableInKeyOrder) {
  // From CAL, PgDn goes to DEM, one PgUp returns to CAL and the next reaches ALS, the first code.
  keys().push_text("CAL");
  keys().push(kPgDn);
  look_at(kCodeRow, seen);
  keys().push(kPgUp);
  keys().push(kPgUp);
  look_at(kCodeRow, seen);
  keys().push(kPgUp);  // before the first code
  look_at(kMessageRow, seen);
  keys().push(kEnter);
  keys().push({kEsc, kEsc});
  maintain_codes(database, kActivities);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "           Activity Code: DEM");
  EXPECT_EQ(seen[1], "           Activity Code: ALS");
  EXPECT_EQ(seen[2], "  There are no more codes in this table");
}

TEST_F(CodeMaintenanceTest, OnlyYesAtMessage82Deletes) {
  struct Case {
    const char* code;
    Key answer;
    bool deleted;
  };
  // Every case has a code of its own because deletions last from one pass to the next. Enter alone
  // counts as no.
  const Case cases[] = {{"ALS", 'Y', true}, {"CAL", 'y', true}, {"DEM", 'n', false}, {"FXS", kEnter, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    seen.clear();
    keys().push_text(c.code);
    keys().push(kF2);
    look_at(kMessageRow, seen);
    keys().push(c.answer);
    keys().push(kEsc);                   // a deleted code leaves nothing on the screen
    if (!c.deleted) keys().push(kEsc);  // a kept one is cleared first
    maintain_codes(database, kActivities);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "  Delete this record? (Y/N)");
    // No key is left over, which proves that the number of Esc keys differs as expected between a
    // deleted and a kept code.
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(code_record('0', c.code).has_value(), !c.deleted);
  }
}

TEST_F(CodeMaintenanceTest, RepDescriptionIsTheFirst20CharactersOfTheName) {
  keys().push_text("NEW");
  keys().push_text("Bartholomew J. Fitzgerald");  // 25 characters
  // Ends the name, which does not fill its field.
  keys().push(kEnter);
  keys().push({kF10, kF10});
  maintain_codes(database, kReps);
  auto rec = code_record('2', "NEW");
  ASSERT_TRUE(rec);
  EXPECT_EQ(bytes::record_length_word(*rec), 330);
  // "Bartholomew J. " takes 15 of the 20 places, which leaves room for "Fitzg"; the full name
  // stays in its own field.
  EXPECT_EQ(bytes::text(*rec, records::code_file::description), "Bartholomew J. Fitzg");
  EXPECT_EQ(bytes::text(*rec, records::rep_code_rec::name), "Bartholomew J. Fitzgerald");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(CodeMaintenanceTest, ShortRepRecordIsRaisedWithItsNameFromTheDescription) {
  // The record is written at the short common length, so it ends before the name field begins.
  put_code_record(codes_test::code_of('2', "OLD", "Olga L. Dunmore"));
  keys().push_text("OLD");
  keys().push(kF10);
  keys().push(kF10);
  maintain_codes(database, kReps);
  auto rec = code_record('2', "OLD");
  ASSERT_TRUE(rec);
  // Saving without any change is enough to bring the record to full length. The name is filled
  // from the description, and the title, which has no source, stays blank.
  EXPECT_EQ(bytes::record_length_word(*rec), 330);
  EXPECT_EQ(bytes::text(*rec, records::rep_code_rec::name), "Olga L. Dunmore");
  EXPECT_EQ(bytes::text(*rec, records::rep_code_rec::title), "");
  EXPECT_EQ(bytes::text(*rec, records::code_file::description), "Olga L. Dunmore");
}

TEST_F(CodeMaintenanceTest, CodeHeldByAnotherUserShowsMessage55AndTheCodeIsAskedAgain) {
  // The lock test needs the store to expect more than one user.
  store::set_user_count(2);
  // Another user: the same file through a handle of its own.
  int other = 0;
  // The path is spelled differently but names the same file, so the lock must be recognised across
  // two handles.
  ASSERT_EQ(store::open_file(other, "DEMO/./P3.DAT", recmgr::kOpenNormal), 0);
  const std::string held = store::blank_padded_key(other, "0CAL");
  ASSERT_EQ(store::lock_record(other, held), 0);
  keys().push_text("CAL");
  look_at(kMessageRow, seen);
  keys().push(kEnter);
  look_at(kCodeRow, seen);
  // Typed over the CAL that stayed in the field after the message, and free to be locked, so the
  // screen accepts it.
  keys().push_text("DEM");
  look_at(kCodeRow, seen);
  keys().push({kEsc, kEsc});
  maintain_codes(database, kActivities);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "  Another user is working on this record - please try again later");
  EXPECT_EQ(seen[1], "           Activity Code: CAL");
  EXPECT_EQ(seen[2], "           Activity Code: DEM");
  EXPECT_EQ(store::unlock_record(other, held), 0);
  // The screen's own lock on DEM went with its Esc: the other user can take it now.
  const std::string dem = store::blank_padded_key(other, "0DEM");
  // Succeeds just when nobody else holds DEM, which makes it the test for the released lock.
  EXPECT_EQ(store::lock_record(other, dem), 0);
  EXPECT_EQ(store::unlock_record(other, dem), 0);
  EXPECT_EQ(store::close_file(other), 0);
}

TEST_F(CodeMaintenanceTest, ChangedAddressBlockIsCopiedToEveryCountryOnlyAfterYes) {
  struct Case {
    const char* answer;
    bool copied;
  };
  // The NO pass comes first because it leaves the other countries as they were; after YES there
  // would be no original block left to compare with.
  for (const Case& c : {Case{"NO ", false}, Case{"YES", true}}) {
    SCOPED_TRACE(c.answer);
    const std::string canada = template_line("CA", 0);
    // The last letter differs between the passes. The NO pass already saved its line in the US
    // record, so typing the same text again would change nothing and the question would not
    // appear.
    const std::string line = std::string("[33] [35] ") + (c.copied ? "y" : "n");
    seen.clear();
    keys().push_text("US");
    keys().push(kEnter);  // description -> the first address line
    // Typing at the start of the line replaces the old text, so the shorter new line leaves
    // nothing of the longer one behind.
    keys().push_text(line);
    keys().push(kEnter);
    keys().push(kF6);
    look_at(kMessageRow, seen);
    // "NO " has a blank at the end so that it fills the answer field just as "YES" does.
    keys().push_text(c.answer);
    keys().push(kEsc);  // no next code
    keys().push(kEsc);
    maintain_codes(database, kCountries);
    ASSERT_FALSE(seen.empty());
    // The message is 67 characters long with its two leading blanks; the answer field comes after
    // it.
    EXPECT_EQ(seen[0].substr(0, 67), "  The address block has changed. Copy it to every country? (YES/NO)");
    EXPECT_EQ(template_line("US", 0), line);
    EXPECT_EQ(template_line("CA", 0), c.copied ? line : canada);
    EXPECT_EQ(template_line("JP", 5), c.copied ? "[25]" : "[26] [28]");  // the US block's line
    EXPECT_EQ(bytes::record_length_word(*code_record('6', "JP")), 256);
    EXPECT_EQ(keys().overruns(), 0);
  }
}

TEST_F(CodeMaintenanceTest, F7OnAnAddressLineAddsTheChosenFieldWhenItFits) {
  keys().push_text("US");
  keys().push(kEnter);
  keys().push(kF7);
  keys().push_tick();  // the picker drops a key that waits while it draws
  keys().push('b');  // the second field of the picker: [22] Company
  look_at(11, seen);
  keys().push(kF7);
  keys().push_tick();
  // The line holds 19 characters and [22] makes 23. Another four would make 27, so the choice is
  // dropped and the line stays as it was.
  keys().push('a');  // [21] no longer fits in 25 characters
  look_at(11, seen);
  keys().push({kEsc, kEsc});
  maintain_codes(database, kCountries);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "                          [32] [33] [34] [35][22]__");
  EXPECT_EQ(seen[1], seen[0]);  // the line in entry shows its free places as "_"
  // Esc cleared without saving.
  EXPECT_EQ(template_line("US", 0), "[32] [33] [34] [35]");
}

TEST_F(CodeMaintenanceTest, SaveAsksForTheNextCodeInItsWindow) {
  keys().push_text("CAL");
  // F6 saves and then opens the window for the next code, with its text on rows 11 and 12.
  keys().push(kF6);
  look_at(11, seen);
  look_at(12, seen);
  // Fills the code in the window, which closes it and brings MTG up on the screen like a code
  // typed there directly.
  keys().push_text("MTG");
  look_at(kCodeRow, seen);
  keys().push({kEsc, kEsc});
  maintain_codes(database, kActivities);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].find("Enter a new"), std::string::npos) << seen[0];
  // Fixes the column of the window's text as well, since the check before it accepts any place.
  EXPECT_EQ(seen[0].find("Enter a new"), 17u);
  EXPECT_NE(seen[1].find("Activity Code:"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[2], "           Activity Code: MTG");
}

TEST_F(CodeMaintenanceTest, UserTableShowsItsNameAndTakesItsCodeWidth) {
  keys().push_text("NEWINDUST");  // 9 characters: the table's width
  keys().push_text("New industry");
  keys().push(kEnter);
  look_at(6, seen);
  keys().push({kF10, kF10});
  // Table 9 is the first user table, and its records carry the prefix 'A' from its definition in
  // VOLUME.SYS.
  maintain_codes(database, 9);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "             INDUSTRY Codes");
  auto rec = code_record('A', "NEWINDUST");
  ASSERT_TRUE(rec);
  EXPECT_EQ(bytes::text(*rec, records::code_file::description), "New industry");
  EXPECT_EQ(bytes::record_length_word(*rec), 32);
}

TEST_F(CodeMaintenanceTest, TableWithoutADefinitionEndsAtOnce) {
  // Number 11 is one past the two user tables of the demo database, and 40 lies far outside the
  // range. Both must return before a key is read, since the script is empty.
  maintain_codes(database, 11);
  maintain_codes(database, 40);
  EXPECT_EQ(keys().reads(), 0);
}

TEST_F(CodeMaintenanceTest, ShortCodeRecordIsShownAndSavedWhole) {
  // A record of 14 bytes: prefix, code and two characters of description.
  auto rec = codes_test::code_of('0', "TRN", "Tr", 14);
  put_code_record(rec);
  keys().push_text("TRN");
  look_at(10, seen);
  keys().push({kF10, kF10});
  maintain_codes(database, kActivities);
  ASSERT_EQ(seen.size(), 1u);
  // The 18 characters the record lacks show as free places of the 20-character field.
  EXPECT_EQ(seen[0], "           Description:   Tr__________________");
  auto saved = code_record('0', "TRN");
  ASSERT_TRUE(saved);
  // The description starts at byte 12, so two characters end at 14 and all 20 end at 32.
  EXPECT_EQ(bytes::record_length_word(*saved), 32);
}

}  // namespace
