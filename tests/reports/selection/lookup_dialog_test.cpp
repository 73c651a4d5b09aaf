// The lookup dialog on the demo database, driven by scripted keys.
#include <gtest/gtest.h>

#include "demo_database_fixture.h"

namespace {

using Op = reports::Test;
using selection_test::DemoDatabase;
using selection_test::kLastNameKey;
using terminal::Key;

// Every test queues its keys first and then calls run(), so the dialog takes the whole
// conversation from the queue. An action pushed between keys runs when the dialog reaches that
// point, which lets a test copy the screen while the form is still up. The slots outlive a run, so
// a second run() in the same test starts from what the first one left.
class LookupDialogTest : public DemoDatabase {
 protected:
  // Both ends are included and each row gets a newline, so rows 4 to 23 give twenty lines and an
  // expected text must end in a newline too.
  std::string screen_rows(int first, int last) {
    std::string out;
    for (int r = first; r <= last; ++r) out += kit_->row(r) + "\n";
    return out;
  }
  // Overruns must stay at 0: the script has to hold enough keys for the dialog to end. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value.
  Key run() {
    const Key k = reports::lookup_dialog(context_, slots_);
    EXPECT_EQ(kit_->keys.overruns(), 0);
    return k;
  }
  // F7 leaves its criterion in the list slot and PgDn in the browse slot, so a test checks the
  // slot that belongs to its last key.
  reports::LookupSlots slots_;
};

TEST_F(LookupDialogTest, KeysTestAndValueOnTheForm) {
  // The form opens on Record Number, key 0, so three Downs reach Last Name, key 3.
  kit_->keys.push({terminal::kDown, terminal::kDown, terminal::kDown});
  // No Enter is needed after PM: two letters fill the test, and the rest goes into the value.
  kit_->keys.push_text("PMash");
  std::string shown;
  // Taken before F7, while the value is still being edited, hence the underscores in the expected
  // row.
  kit_->keys.push_action([&] { shown = screen_rows(4, 23); });
  kit_->keys.push(terminal::kF7);
  EXPECT_EQ(run(), terminal::kF7);
  EXPECT_EQ(shown, R"(   Find Contacts

   Lookup Key        Test Value
   Record Number
   Company
   Postal Code
   Last Name         PM   ash_________________











  F1 Help        F2             F3 2nd Cond.   F4             F5
  F6             F7 List        F8             F9 Browse/List F10 Cancel
)");
  // The list slot has the criterion; PM trims the value, and the scan starts at it.
  EXPECT_EQ(slots_.list.key_number, kLastNameKey);
  // key_test holds a test's number, not its letters: PM is 0, GT 3 and EQ 6.
  EXPECT_EQ(slots_.list.key_test, 0);
  EXPECT_EQ(slots_.list.value, "ash");
  EXPECT_EQ(std::string(slots_.list.start_key.begin(), slots_.list.start_key.begin() + slots_.list.start_key_length),
            "ash");
  EXPECT_FALSE(slots_.list.has_second_condition());
  EXPECT_EQ(slots_.remembered_key, kLastNameKey);
  EXPECT_EQ(slots_.browse.value, "");  // the browse slot is left alone
}

TEST_F(LookupDialogTest, TheLastCriterionIsShownAgainOnTheNextFind) {
  kit_->keys.push({terminal::kDown, terminal::kDown, terminal::kDown});
  kit_->keys.push_text("GTash");
  kit_->keys.push(terminal::kPgDn);
  ASSERT_EQ(run(), terminal::kPgDn);
  std::string shown;
  // The first key is on row 7, so Last Name, three further down, is on row 10. The action comes
  // before any key of this run, so the row shows what the form opened with.
  kit_->keys.push_action([&] { shown = kit_->row(10); });
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_EQ(shown, "   Last Name         GT   ash");
}

TEST_F(LookupDialogTest, MovingBetweenKeysWrapsAndResetsTheTestAndValue) {
  // Up from the first key is the last; a value typed there is dropped by Down.
  kit_->keys.push(terminal::kUp);
  kit_->keys.push_text("GTsmith");
  kit_->keys.push({terminal::kEnter, terminal::kDown});   // test again, then down: Record Number
  kit_->keys.push({terminal::kEnd, terminal::kEnter});    // Last Name again, on to its value
  // Only a value is typed here, so the test must come from the reset. Had GT survived, key_test
  // would be 3 and the value padded to the key's width.
  kit_->keys.push_text("b");
  kit_->keys.push(terminal::kPgDn);
  EXPECT_EQ(run(), terminal::kPgDn);
  EXPECT_EQ(slots_.browse.key_number, kLastNameKey);
  EXPECT_EQ(slots_.browse.key_test, 0);  // reset to PM
  EXPECT_EQ(slots_.browse.value, "b");
}

TEST_F(LookupDialogTest, TheRememberedKeyIsOfferedFirst) {
  // Key 2 is Postal Code; the form opens on it, so the test is typed without any Down.
  slots_.remembered_key = 2;
  kit_->keys.push_text("EQ");
  kit_->keys.push_text("02115");
  kit_->keys.push(terminal::kF7);
  EXPECT_EQ(run(), terminal::kF7);
  EXPECT_EQ(slots_.list.key_number, 2);
  EXPECT_EQ(slots_.list.key_test, 6);
  EXPECT_EQ(slots_.list.value, "02115     ");  // EQ keeps the key's width
}

TEST_F(LookupDialogTest, ARecordNumberIsLookedUpInItsKeyForm) {
  kit_->keys.push_text("EQ");
  kit_->keys.push_text("107");
  kit_->keys.push(terminal::kF7);
  EXPECT_EQ(run(), terminal::kF7);
  EXPECT_EQ(slots_.list.key_number, 0);
  // The number is right-justified in ten characters: seven blanks, then 107.
  EXPECT_EQ(slots_.list.value, "       107");
  // PM on the number, in a dialog of its own, browses to it.
  slots_ = reports::LookupSlots{};
  kit_->keys.push_text("PM");
  kit_->keys.push_text("107");
  kit_->keys.push(terminal::kPgDn);
  EXPECT_EQ(run(), terminal::kPgDn);
  std::vector<std::uint8_t> rec(selection_test::kContactBuffer, 0);
  // PgDn left the criterion in the browse slot, and the first step from it must already land on
  // the contact.
  ASSERT_EQ(reports::browse_step(context_, slots_.browse, true, rec), reports::LookupResult::found);
  EXPECT_EQ(std::string(bytes::text(rec, selection_test::kRecordNumber)), "       107");
}

TEST_F(LookupDialogTest, ATestOutsideTheListIsEnteredAgain) {
  slots_.remembered_key = kLastNameKey;
  kit_->keys.push_text("XX");  // not one of the tests: refused
  // A message box drops keys typed ahead of it, so this empty action separates the refused letters
  // from the Enter that answers the box.
  kit_->keys.push_action([] {});
  kit_->keys.push(terminal::kEnter);  // the message box of the refusal
  kit_->keys.push_text("GT");
  kit_->keys.push_text("Farrant");
  kit_->keys.push(terminal::kF7);
  EXPECT_EQ(run(), terminal::kF7);
  EXPECT_EQ(slots_.list.key_test, 3);
  EXPECT_EQ(slots_.list.value, "Farrant             ");
}

TEST_F(LookupDialogTest, F7OnTheTestListsTheTestsWithTheirDescriptions) {
  slots_.remembered_key = kLastNameKey;
  std::string shown;
  kit_->keys.push(terminal::kF7);
  // The list puts A on row 4, so H, seven lines on, is on row 11.
  kit_->keys.push_action([&] { shown = kit_->row(4) + "\n" + kit_->row(11); });
  kit_->keys.push('H');  // PM, the eighth
  // Choosing a line fills in the test and moves on to the value, so the name follows directly.
  kit_->keys.push_text("Farrant");
  kit_->keys.push(terminal::kF7);
  EXPECT_EQ(run(), terminal::kF7);
  EXPECT_NE(shown.find("A  EQ Equal to"), std::string::npos) << shown;
  EXPECT_NE(shown.find("H  PM "), std::string::npos) << shown;
  EXPECT_EQ(slots_.list.key_test, 0);
}

TEST_F(LookupDialogTest, F9AsksBrowseOrList) {
  struct Case {
    Key answer;
    Key ends;
  };
  // F in either case browses and ends as PgDn; x stands for the other answers and ends as F7, a
  // list.
  for (const Case c : {Case{'F', terminal::kPgDn}, Case{'f', terminal::kPgDn}, Case{'x', terminal::kF7}}) {
    kit_->keys.push(terminal::kF9);
    kit_->keys.push(c.answer);
    EXPECT_EQ(run(), c.ends);
  }
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(run(), terminal::kEsc);
  // F10 cancels and is reported as Esc, so a caller sees one key for both.
  kit_->keys.push(terminal::kF10);
  EXPECT_EQ(run(), terminal::kEsc);
}

TEST_F(LookupDialogTest, ASecondConditionOnAnotherField) {
  slots_.remembered_key = kLastNameKey;
  kit_->keys.push(terminal::kF3);
  kit_->keys.push_text("26");
  kit_->keys.push(terminal::kEnter);
  kit_->keys.push_text("EQ");
  kit_->keys.push_text("Boston");
  kit_->keys.push(terminal::kEnter);
  std::string shown;
  // Rows 4 to 11 run from the title to the value line, eight in all.
  kit_->keys.push_action([&] { shown = screen_rows(4, 11); });
  kit_->keys.push(terminal::kF3);  // back to the key's test
  kit_->keys.push({terminal::kEnter, terminal::kF7});
  EXPECT_EQ(run(), terminal::kF7);
  EXPECT_EQ(shown, R"(   Find Contacts - Second Condition




          Field Number:   26  City
          Test:         EQ
          Value:        Boston
)");
  ASSERT_TRUE(slots_.list.has_second_condition());
  EXPECT_EQ(slots_.list.second_field, 26);
  // Unlike key_test, the second test is kept as the sum of its letters.
  EXPECT_EQ(slots_.list.second_test, reports::letter_sum("EQ"));
  // The stored value is longer than the text, so only the six letters of Boston are compared.
  EXPECT_EQ(std::string(slots_.list.second_value.begin(), slots_.list.second_value.begin() + 6), "Boston");
}

TEST_F(LookupDialogTest, SecondConditionRefusals) {
  slots_.remembered_key = kLastNameKey;
  kit_->keys.push(terminal::kF3);
  kit_->keys.push_text("35");  // Last Name: the key being looked up by
  kit_->keys.push(terminal::kEnter);
  std::string refusal;
  // The refusal is read while its box is up; the Enter after it closes the box, and the field
  // number is asked for again.
  kit_->keys.push_action([&] { refusal = kit_->row(22); });
  kit_->keys.push(terminal::kEnter);
  kit_->keys.push_text("5");  // a system field of reports
  kit_->keys.push(terminal::kEnter);
  std::string invalid;
  // Fifteen characters are just the length of the expected message.
  kit_->keys.push_action([&] { invalid = kit_->text(9, 30, 15); });
  kit_->keys.push(terminal::kEnter);
  kit_->keys.push(terminal::kEsc);
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_NE(refusal.find("second condition may not be on the key"), std::string::npos) << refusal;
  EXPECT_EQ(invalid, "Invalid Field #");
  EXPECT_FALSE(slots_.list.has_second_condition());
}

}  // namespace
