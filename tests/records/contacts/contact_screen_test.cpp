// The contact screen on the headless display with scripted keys: what a user sees and what is
// stored after the keys a user types, and input that must never bring it down.
#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "layouts/contact_controls.h"
#include "layouts/list_layout.h"
#include "layouts/volume_records.h"
#include "platform/terminal/cp437.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/record_number.h"
#include "screen/editor/form_record.h"
#include "tests/records/contacts/contact_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace contacts_test {
namespace {

namespace c = records::contact_rec;
using terminal::Key;

// Each test queues its whole script first, keys and screen snapshots in the order the screen will
// meet them, and then calls run(), which plays it. The strings a snapshot fills are therefore
// still empty until run() returns, and that is why the checks on them stand at the end of a test.
class ContactScreenTest : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    // The name is padded to ten characters and the rep code below to four, the widths the records
    // hold them in. A case that needs another user or switch changes session_ in its body, before
    // run() hands it to the screen.
    session_.database_name = "DEMO      ";
    session_.database_directory = "DEMO";
    session_.activity_directory = "DEMO";
    session_.letters_directory = "DEMO";
    session_.rep_code = "JMS ";
    session_.rep_control = 1;
    session_.access_level = 96;
    session_.company_name = "Harbourline Supply Company";
    ASSERT_EQ(store::init_file_table(), 0);
  }
  // The script has to lead the screen back out, so it ends in Esc keys. Reading past its end is
  // what overruns() reports; keys left over are not checked here. The files are closed afterwards
  // so that the checks that follow open them afresh and see what was stored.
  void run() {
    records::contact_screen(session_);
    EXPECT_EQ(kit_.keys.overruns(), 0) << "the screen read more keys than the script held";
    (void)store::close_all_files();
  }
  // The screen as text when the script gets here.
  void snap(std::string& into, int first_row = 0, int last_row = 24) {
    // The action waits in the same queue as the keys and runs when the screen gets that far. The
    // row numbers are captured by value because these parameters are gone by then; the string is
    // captured by reference, so it must be a local of the test that outlives run().
    kit_.keys.push_action([this, &into, first_row, last_row] {
      into.clear();
      // The text becomes UTF-8, where a frame character such as │ takes three bytes. A position in
      // the string is therefore not a screen column, and the checks search for text or compare a
      // whole row.
      for (int r = first_row; r <= last_row; ++r) into += terminal::cp437_to_utf8(kit_.text(r, 0, 80)) + "\n";
    });
  }
  void type(std::string_view text) { kit_.keys.push_text(text); }
  void keys(std::initializer_list<Key> k) { kit_.keys.push(k); }

  // VOLUME.SYS changed for a case: a record removed or one put in.
  void volume_delete(std::string_view code) {
    // This must be called before run(), while the screen has not yet read its setup. A failed
    // ASSERT leaves just this helper: the test is marked as failed but its body goes on.
    int volume = 0;
    ASSERT_EQ(store::open_file(volume, "VOLUME.SYS", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::delete_record(volume, core::volume_key(code, "DEMO")), 0);
    ASSERT_EQ(store::close_file(volume), 0);
  }
  void volume_write(std::string_view code, const std::vector<std::uint8_t>& form_record) {
    // The form writer's record starts with its own two-byte length word and has no volume key. The
    // key is put between the two parts and the length word is set last, when the whole size is
    // known: with a key of 12 bytes and a form record of 100, 2 + 12 + 98 gives 112.
    std::vector<std::uint8_t> rec(2, 0);
    const std::string key = core::volume_key(code, "DEMO");
    rec.insert(rec.end(), key.begin(), key.end());
    rec.insert(rec.end(), form_record.begin() + 2, form_record.end());
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
    int volume = 0;
    ASSERT_EQ(store::open_file(volume, "VOLUME.SYS", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::write_record(volume, key, rec), 0);
    ASSERT_EQ(store::close_file(volume), 0);
  }
  // Reads through a handle of its own, so it serves before run() as well as after it. The number
  // may be given as a user types it: "1" is normalised to the ten-character key before the read.
  std::vector<std::uint8_t> read_contact(std::string_view number) {
    int p1 = 0;
    std::vector<std::uint8_t> rec(c::kMaxLength, 0);
    EXPECT_EQ(store::open_file(p1, kContacts, recmgr::kOpenReadOnly), 0);
    const std::int16_t status = store::read_record(p1, records::normalise_record_number(number), rec);
    (void)store::close_file(p1);
    // An empty vector stands for a contact that could not be read, which is how the tests check
    // that a record is not there. Without the clear the caller would get the zero-filled buffer
    // and take it for a record.
    if (status != 0) rec.clear();
    return rec;
  }

  screen_test::ScreenTestKit kit_;
  // The screen works on this very object, so what it changes can be checked after run(): the
  // preferences test reads the new colours and the salutation switch from here.
  core::SessionState session_;
};

TEST_F(ContactScreenTest, TheEmptyScreen) {
  std::string screen;
  snap(screen);
  keys({terminal::kEsc});
  run();
  // All 25 rows are compared, cell for cell. The date, the time and the count of 200 contacts are
  // part of the text, so the test depends on the kit's fixed clock and on the size of the demo
  // database. The text ends in a line break because snap() adds one after each row.
  EXPECT_EQ(screen, R"(┌──────────────────────────────────────────────────────────────────────────────┐
│                                   Contacts                    Mon 02/15/1993 │
│ Database: DEMO           Harbourline Supply Company                 09:30:00 │
├──────────────────────────────────────────────────────────────────────────────┤
│ Record No: __________                             Contacts on file:      200 │
│ Company:                                                                     │
│ Address:                                                                     │
│                                                                              │
│                                                                              │
│ City:                            State:         Postal Code:                 │
│ Telephone: (   )    -       Ext:         Fax: (   )    -                     │
│ Country:                                                                     │
│ Prefix:                 First:                 Initial:                      │
│ Last Name:                                                                   │
│ Salutation:                                                                  │
│ Account Rep:                                                                 │
│ Title:                                                                       │
│                                                                              │
│ Last Activity:   /  /      Code:       Next Follow-up:   /  /      Code:     │
│                                                                              │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│ F1 Help        F2             F3 Add Contact F4             F5               │
│ F6             F7 Find ContactF8             F9 More        F10 Save         │
└──────────────────────────────────────────────────────────────────────────────┘
)");
}

TEST_F(ContactScreenTest, ANewContactGetsANumberTerritoryRepSalutationAndIsStored) {
  keys({terminal::kF3});
  // Enter moves on a field, so a doubled one leaves a field empty: here the company, the first
  // address line, two empty address lines, the city, an empty state and the postal code. The
  // postal code is what the territory's rep is found by.
  type("Wrenfield Mills\r12 Canal Row\r\r\rAshby\r\r45010\r");
  type("5550123456");  // a full telephone moves on by itself
  // The full telephone has moved the cursor straight to the prefix, past the extension, the fax
  // and the country. Then come the first name, an empty initial and the last name, after which the
  // salutation is filled in.
  type("Mr\rTom\r\rHale\r");
  std::string screen;
  snap(screen, 4, 20);
  keys({terminal::kF10, terminal::kEsc});
  run();
  // The demo's last number is 200, so the new contact gets 201, set to the right in ten
  // characters: seven blanks and three digits.
  EXPECT_NE(screen.find("Record No:        201"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Salutation:Tom_"), std::string::npos) << screen;  // the cursor stands in it
  EXPECT_NE(screen.find("Account Rep: RBK"), std::string::npos) << screen;  // 40000-69999
  EXPECT_NE(screen.find("│ Mr Tom Hale "), std::string::npos) << screen;   // the name line
  const auto rec = read_contact("       201");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(bytes::text(rec, c::company), "Wrenfield Mills");
  EXPECT_EQ(bytes::text(rec, c::rep), "RBK");
  EXPECT_EQ(bytes::text(rec, c::salutation), "Tom");
  EXPECT_EQ(bytes::text(rec, c::changed_on), "19930215");
  // Storing a new contact puts no activity into its summary: the first activity stays blank
  // although the change date is set.
  EXPECT_EQ(bytes::text(rec, c::first_activity), "");
}

TEST_F(ContactScreenTest, ACompanyNameChangeIsAskedAndNPutsTheOldOneBack) {
  // The name is copied into a string within this statement because the record it is taken from is
  // a temporary.
  const std::string before(bytes::text(read_contact("1"), c::company));
  ASSERT_FALSE(before.empty());
  type("1\r");
  type("Other Name\r");
  std::string question;
  kit_.keys.push_action([&] { question = kit_.text(22, 0, 80); });
  type("n");
  // The F10 matters although the change was refused: it is the save that would store the new name
  // if the "n" had not put the old one back.
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_NE(question.find("Change the company name"), std::string::npos) << question;
  EXPECT_EQ(bytes::text(read_contact("1"), c::company), before);
}

// F6 opens a window that asks for the copy's number. The copy is saved under 777, and typing that
// number again brings it back, so that F2 and the confirming "y" have a stored record to delete.
TEST_F(ContactScreenTest, CopyKeepsTheAddressUnderANewNumberAndDeleteRemovesIt) {
  type("2\r");
  keys({terminal::kF6});
  std::string window;
  snap(window, 8, 14);
  type("777\r");
  std::string copied;
  snap(copied, 4, 20);
  type("\r\r\r\r\r\r\r\r\rHale\r");  // to the last name
  keys({terminal::kF10});
  // The copy again, deleted.
  type("777\r");
  keys({terminal::kF2});
  type("y");
  keys({terminal::kEsc});
  run();
  // Read after the run, so the company name that the copy must show also comes from a contact 2
  // that outlived the deletion of its copy.
  const auto original = read_contact("2");
  EXPECT_NE(window.find("│ Enter a new"), std::string::npos) << window;
  EXPECT_NE(window.find("│ Record Number: __________"), std::string::npos) << window;
  EXPECT_NE(window.find("│ or press <F3>"), std::string::npos) << window;
  EXPECT_NE(copied.find("Record No:        777"), std::string::npos) << copied;
  EXPECT_NE(copied.find(std::string(bytes::text(original, c::company))), std::string::npos) << copied;
  EXPECT_TRUE(read_contact("777").empty());
}

TEST_F(ContactScreenTest, AutomaticNumbersOnlyCopyWithoutAskingAndATypedPrefixLeadsTheNewNumber) {
  // With this switch on, F6 opens no window: the very next snapshot already shows the copy under
  // an issued number.
  session_.database_switches[2] = 1;  // automatic record numbers only
  type("3\r");
  keys({terminal::kF6});
  std::string copied;
  snap(copied, 4, 4);
  keys({terminal::kEsc});  // the copy is left unsaved
  // What is typed in the record number before F3 becomes the prefix of the issued number. The
  // prefix stands at the left and the counter at the right of the ten characters: "ab", five
  // blanks and 202.
  type("ab");
  keys({terminal::kF3});
  std::string prefixed;
  snap(prefixed, 4, 4);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(copied.find("Record No:        201"), std::string::npos) << copied;
  // The number is 202 and not 201 because the unsaved copy has used 201 up. A number is not given
  // back when its contact is left unsaved, as the check below shows: 201 was issued but is not on
  // file.
  EXPECT_NE(prefixed.find("Record No: ab     202"), std::string::npos) << prefixed;
  EXPECT_TRUE(read_contact("201").empty());
}

TEST_F(ContactScreenTest, ACopyOntoTheNumberOfAnotherContactIsRefused) {
  // The whole record is kept for comparison, so that a copy that altered even one field of contact
  // 77 would be noticed.
  const auto other = read_contact("77");
  ASSERT_FALSE(other.empty());
  type("2\r");
  keys({terminal::kF6});
  type("77\r");
  std::string message;
  kit_.keys.push_action([&] { message = kit_.text(22, 0, 80); });
  // Enter answers the message and Esc then leaves, so contact 2 is never saved under the number
  // 77.
  keys({terminal::kEnter, terminal::kEsc});
  run();
  EXPECT_NE(message.find("belongs to another contact"), std::string::npos) << message;
  EXPECT_TRUE(records::same_record(read_contact("77"), other));
}

TEST_F(ContactScreenTest, BrowsingWalksTheRecordNumbersAndSaysWhenTheyEnd) {
  type("199\r");
  keys({terminal::kPgDn});
  std::string at_200, at_end;
  snap(at_200, 4, 4);
  keys({terminal::kPgDn});
  kit_.keys.push_action([&] { at_end = kit_.text(22, 0, 80); });
  // Enter answers the message, after which no contact is on the screen. The PgUp that follows
  // shows this: from contact 200 it would have gone to 199, but from the empty screen it goes to
  // the last contact, 200 again.
  keys({terminal::kEnter});
  keys({terminal::kPgUp});
  std::string from_empty;
  snap(from_empty, 4, 4);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(at_200.find("       200"), std::string::npos) << at_200;
  EXPECT_NE(at_end.find("There are no more records"), std::string::npos) << at_end;
  EXPECT_NE(from_empty.find("       200"), std::string::npos) << from_empty;
}

TEST_F(ContactScreenTest, OddRecordNumbersNeverBringItDown) {
  // Ten punctuation characters fill the whole width of the number, ten blanks give a number with
  // nothing in it, and the last entry is made of control characters. The main check is that run()
  // comes back without having wanted more keys.
  for (const char* typed : {"!@#$%^&*-+", "          ", "\x01\x02\x03"}) {
    type(typed);
    type("\r");
  }
  keys({terminal::kEsc, terminal::kEsc, terminal::kEsc});
  run();
  // The punctuation number was a new contact left unsaved: nothing was stored.
  EXPECT_TRUE(read_contact("!@#$%^&*-+").empty());
}

TEST_F(ContactScreenTest, WithoutListLayoutOrHeadingTheScreenStillWorks) {
  // The list layout, its heading and the territory table are looked up in VOLUME.SYS, so they are
  // removed before the run. A contact must still be found and shown without them.
  volume_delete(reports::list_layout_rec::kContactCode);
  volume_delete(reports::list_heading_rec::kContactCode);
  volume_delete(records::territory_rec::kCode);
  type("3\r");
  std::string shown;
  snap(shown, 4, 4);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(shown.find("         3"), std::string::npos) << shown;
}

TEST_F(ContactScreenTest, AFormWithFieldsPastTheRecordOrOverlappingIsHarmless) {
  screen::FormWriter writer("MAIN  ", "Odd form");
  screen::FieldSpec number;
  // The honest field of the form: ten characters at offset 2, which is the record number, in
  // column 13. The two fields below are copies of it with some values changed, so what isn't set
  // again there stays as it is here.
  number.type = 0;
  number.length = 10;
  number.value_offset = 2;
  number.row = 5;
  number.column = 13;
  writer.add_field(number);
  screen::FieldSpec past = number;
  past.value_offset = 6000;  // past the largest contact
  past.row = 6;
  writer.add_field(past);
  screen::FieldSpec overlap = number;
  // The field covers bytes 5 to 34 while the number lies in bytes 2 to 11, so they share bytes 5
  // to 11. Text typed here would alter the key the contact is stored under.
  overlap.value_offset = 5;  // over the record number
  overlap.row = 7;
  overlap.length = 30;
  writer.add_field(overlap);
  volume_write(records::volume_form::kPage1, writer.record());
  const auto before = read_contact("4");
  type("4\r");
  std::string shown;
  snap(shown, 5, 7);
  // Over the record number's last characters: the record keeps its key all the same.
  type("\rXYZ\r");
  keys({terminal::kF10, terminal::kEsc});
  run();
  // The number starts in column 13 and is ten wide, so its last digit stands in column 22: the
  // frame, 21 blanks and the 4. With 56 blanks and the closing frame that makes the 80 cells of
  // the row.
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "│" + std::string(21, ' ') + "4" + std::string(56, ' ') + "│") << shown;
  const auto after = read_contact("4");
  ASSERT_FALSE(after.empty());
  // Had the typed XYZ reached the key, the number would no longer be nine blanks and a 4, and the
  // contact would not be found under it either.
  EXPECT_EQ(bytes::raw_text(after, c::number), "         4");
}

TEST_F(ContactScreenTest, AContactShorterThanTheFixedPartIsShownAndSavedWhole) {
  {
    int p1 = 0;
    ASSERT_EQ(store::open_file(p1, kContacts, recmgr::kOpenNormal), 0);
    // The filler is 0xFF rather than blanks so that bytes from beyond the record's end would show
    // up if they were used: the city on the screen and the stored last name have to be empty
    // instead.
    std::vector<std::uint8_t> rec(472, 0xFF);
    bytes::set_text(rec, c::number, "      9001");
    bytes::set_text(rec, c::company, "Short Record Co");
    // The file stores its least length, but the record's own length word says 100: a read gives
    // back 100 bytes, which end inside the address.
    bytes::put_u16(rec, 0, 100);
    ASSERT_EQ(store::write_record(p1, "      9001", rec), 0);
    ASSERT_EQ(store::close_file(p1), 0);
  }
  type("9001\r");
  std::string shown;
  snap(shown, 5, 9);
  // Four Enters pass the company and the three address lines. The city lies beyond byte 100, so
  // typing it makes the record grow.
  type("\r\r\r\rLowmoor\r");  // the city, past the record's end
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_NE(shown.find("Company:   Short Record Co"), std::string::npos) << shown;
  EXPECT_NE(shown.find("City:                "), std::string::npos) << shown;  // beyond the record: blank
  const auto after = read_contact("9001");
  ASSERT_FALSE(after.empty());
  // The save has to raise the length word from 100 to at least the fixed part; with the old length
  // the city would be cut off again at the next read.
  EXPECT_GE(bytes::record_length_word(after), c::kFixedLength);
  EXPECT_EQ(bytes::text(after, c::company), "Short Record Co");
  EXPECT_EQ(bytes::text(after, c::city), "Lowmoor");
  EXPECT_EQ(bytes::text(after, c::last_name), "");
}

TEST_F(ContactScreenTest, PageTwoHoldsTheDatabasesOwnFieldsAndAnEmptyPageThreeIsPassedOver) {
  type("6\r");
  // F4 turns to the next page. From page 2 it would come to page 3, but a page without fields is
  // passed over, so the second snapshot must show page 2 again.
  keys({terminal::kF4});
  std::string page2, page2_again, page1;
  snap(page2, 4, 12);
  keys({terminal::kF4});  // page 3 has no fields: still page 2
  snap(page2_again, 4, 12);
  type("\r\r\r\rNew remark\r");
  // F3 has another meaning on this page: on page 1 it adds a contact, here it saves and goes back.
  // No F10 is sent, so the stored remark below comes from this key.
  keys({terminal::kF3});  // saved, and page 1 again
  snap(page1, 4, 5);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(page2.find("Industry:"), std::string::npos) << page2;
  EXPECT_NE(page2_again.find("Industry:"), std::string::npos) << page2_again;
  EXPECT_NE(page1.find("Record No:          6"), std::string::npos) << page1;
  // The remark is one of the database's own fields and is read by its place: 40 bytes from offset
  // 432, which is bytes 432 to 471. A change of the demo's page 2 layout has to be followed here.
  EXPECT_EQ(bytes::text(read_contact("6"), {432, 40}), "New remark");
}

TEST_F(ContactScreenTest, AForeignCountryShowsThePhoneNumbersAsTyped) {
  {
    int p1 = 0;
    ASSERT_EQ(store::open_file(p1, kContacts, recmgr::kOpenNormal), 0);
    std::vector<std::uint8_t> rec(c::kMaxLength, 0);
    ASSERT_EQ(store::read_record(p1, "         7", rec), 0);
    bytes::set_text(rec, c::country, "GB");
    bytes::set_text(rec, c::telephone, "+44 20 7946 0000");
    // The buffer has room for the largest contact, so the write is limited to the length the
    // record itself gives; otherwise the unused rest of the buffer would be stored with it.
    ASSERT_EQ(store::write_record(p1, "         7", std::span<const std::uint8_t>(rec.data(), bytes::record_length_word(rec))), 0);
    ASSERT_EQ(store::close_file(p1), 0);
  }
  std::string abroad, at_home;
  type("7\r");
  snap(abroad, 10, 10);
  // Esc puts contact 7 away, so that the 8 is typed into the record number and not into a field of
  // the contact.
  keys({terminal::kEsc});
  type("8\r");
  snap(at_home, 10, 10);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  // The stored number has 16 characters and the field shows 14 of them, so the last two zeros are
  // not in the expected text.
  EXPECT_NE(abroad.find("Telephone: +44 20 7946 00"), std::string::npos) << abroad;  // 14 shown, the rest scrolls
  EXPECT_NE(at_home.find("Telephone: ("), std::string::npos) << at_home;
}

TEST_F(ContactScreenTest, F7OnThePrefixPutsTheChosenPrefixsDescriptionThere) {
  type("8\r");
  type("\r\r\r\r\r\r\r");  // company to telephone
  type("5550123456");           // the telephone moves on to the prefix by itself
  keys({terminal::kF7});
  std::string list, after;
  snap(list, 3, 21);
  // The letter picks the list's entry at once, without Enter. What goes into the field is the
  // entry's description, "Doctor", and not its code "DR.".
  type("a");
  snap(after, 12, 12);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(list.find("Prefixes"), std::string::npos) << list;
  EXPECT_NE(list.find("DR."), std::string::npos) << list;
  EXPECT_NE(after.find("Prefix:    Doctor"), std::string::npos) << after;
}

TEST_F(ContactScreenTest, TheSeeRuleHidesOtherRepsRecordsFromTypingAndBrowsing) {
  // Makes sure that the demo's contact 2 belongs to another rep than the TLW used below; otherwise
  // a missing refusal would say nothing about the rule.
  ASSERT_EQ(bytes::text(read_contact("2"), c::rep), "JMS");
  session_.rep_code = "TLW ";
  session_.access_level = 1;  // sees records of its own rep code and those without a rep
  type("2\r");
  std::string refused, browsed;
  kit_.keys.push_action([&] { refused = kit_.text(22, 0, 80); });
  keys({terminal::kEnter});
  // Browsing gives no message for hidden contacts but passes over them, so the first contact shown
  // after the refusal has to be one this rep may see.
  keys({terminal::kPgDn});
  snap(browsed, 15, 15);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(refused.find("You may not see this record"), std::string::npos) << refused;
  EXPECT_NE(browsed.find("Account Rep: TLW"), std::string::npos) << browsed;
}

TEST_F(ContactScreenTest, TheMoreFunctionsMenuAndItsPreferences) {
  type("5\r");
  keys({terminal::kF9});
  std::string menu;
  snap(menu, 22, 23);
  // F9 replaces the key labels on the bottom rows with a second set, and F2 now means the
  // preferences instead of deleting the contact.
  keys({terminal::kF2});
  std::string preferences;
  snap(preferences, 4, 13);
  keys({terminal::kF3});  // plain colours
  // To the salutation style: formal.
  type("\r\r\r\r\rF");
  keys({terminal::kF10});
  keys({terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_NE(menu.find("F2 Preferences F3 System Flds"), std::string::npos) << menu;
  EXPECT_NE(preferences.find("Salutation (F formal, I informal):       I"), std::string::npos) << preferences;
  // Plain colours: black on white.
  EXPECT_EQ(session_.colours.normal, 0);
  EXPECT_EQ(session_.colours.frame, 0);
  EXPECT_EQ(session_.colours.highlight, 0);
  EXPECT_EQ(session_.colours.message, 0);
  EXPECT_EQ(session_.colours.background, 7);
  // The fill is a screen attribute byte with the background in the high four bits and the text
  // colour in the low four: background 7 and colour 0 give 0x70.
  EXPECT_EQ(session_.colours.fill, 0x70);
  EXPECT_NE(session_.database_switches[1], 0);  // formal from now on
}

}  // namespace
}  // namespace contacts_test
