// The company screen on the headless display with scripted keys: what a user sees and what is
// stored after the keys a user types, two users on one company, and records that must never bring
// it down.
#include <filesystem>
#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "layouts/volume_records.h"
#include "platform/terminal/cp437.h"
#include "records/companies/company_delete.h"
#include "records/companies/company_screen.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen.h"
#include "tests/records/companies/company_fixture.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tools/mkinstall/field_records.h"
#include "tools/mkinstall/form_source.h"

namespace companies_test {
namespace {

namespace c = records::contact_rec;
namespace k = records::company_rec;
using terminal::Key;

// The database's company forms: page 1 with the fields the screen's exits know by place (1 name,
// 7 postal code, 8 country, 9 telephone), page 2 with one field of the database's own (a form
// shorter than a field-less one of another layout may be), page 3 without fields.
constexpr std::string_view kForms = R"(form COMPNY volume=31 database=DEMO
key 1 "Help" FK-301
key 2 "Delete" FK-302
key 3 "Contacts" FK-330
key 4 "Page 2" FK-304
key 5 "Activities" FK-305
key 6 "Copy" FK-306
key 7 "Find" FK-307
key 8 "Dial" FK-308
key 9 "More" FK-309
key 10 "Save" FK-310
picture 4
| Company No: @a                                   Companies on file: @q
| Company:    @b
| Address:    @c
|             @d
|             @e
| City:       @f                    State: @g      Postal Code: @h
| Country:    @i
| Telephone:  @j                    Fax: @k
| Account Rep: @l
end
field a title="Company Number" help=FL-201 type=upper length=10 offset=2
field b title="Company" help=FL-203 type=alpha length=30 offset=12
field c title="Address 1" help=FL-204 type=alpha length=30 offset=42
field d title="Address 2" help=FL-204 type=alpha length=30 offset=72
field e title="Address 3" help=FL-204 type=alpha length=30 offset=102
field f title="City" help=FL-205 type=alpha length=20 offset=132
field g title="State" help=FL-206 type=upper length=2 offset=152
field h title="Postal Code" help=FL-207 type=upper length=10 offset=154
field i title="Country" help=FL-208 type=upper length=2 offset=213
field j title="Telephone" help=FL-209 type=phone length=14 offset=164
field k title="Fax" help=FL-211 type=phone length=14 offset=223
field l title="Account Rep" help=FL-202 type=upper length=3 offset=189
field q title="Companies" help=FL-219 type=alpha length=8 offset=0 record=1 mode=0

form CUSTOM volume=32 database=DEMO
key 1 "Help" FK-301
key 2 "Delete" FK-302
key 3 "Page 1" FK-313
key 4 "Page 3" FK-304
key 6 "Copy" FK-306
key 10 "Save" FK-310
picture 6
| Remarks:        @a
end
field a title="Remarks" help=FL-203 type=alpha length=40 offset=263

form CUSTOM volume=33 database=DEMO
key 1 "Help" FK-301
key 10 "Save" FK-310
)";

// Company numbers as the screen puts typed ones: the prefix left, the counter right.
constexpr const char* kC1 = "C        1";
// Ten characters, the length of the number field: the prefix C, eight blanks and the digit. Typing
// C2 and Enter in the number field leads to this key.
constexpr const char* kC2 = "C        2";

// Each test queues its whole script first: keys, typed text and actions that capture the screen or
// play a second user. Nothing happens until run(), which lets the company screen consume the
// script and then reopens the files so that the stored records can be checked. Strings and
// statuses filled by actions are captured by reference, so they must outlive run() and hold
// nothing useful before it.
class CompanyScreenTest : public CompanyFixture {
 protected:
  // Builds on the files the base fixture has opened, and closes them at the end because run()
  // starts with a new file table and the screen opens what it needs itself.
  void SetUp() override {
    CompanyFixture::SetUp();
    // The demo database's code tables, the country table among them, for the company database.
    std::vector<mkinstall::Record> codes;
    ASSERT_EQ(mkinstall::read_record_file("DEMO\\P3.DAT", codes), "");
    ASSERT_EQ(mkinstall::write_record_file("CO\\P3.DAT", mkinstall::code_layouts().shape, codes), "");
    install_forms();
    // The companies go in before the contacts, since contact() copies the number, address block
    // and country out of the company record read back here.
    put(files_.companies, company(kC1, "Acme Tools", "Springfield"));
    put(files_.companies, company(kC2, "Borel Works", "Shelby"));
    put(files_.contacts, contact("1", "Uses", read(files_.companies, kC1), true));
    // This contact belongs to the first company but keeps its own address, while contact 3 uses
    // the address of the second one. Between them they show whether an address change reaches too
    // far.
    put(files_.contacts, contact("2", "Own", read(files_.companies, kC1), false));
    put(files_.contacts, contact("3", "Other", read(files_.companies, kC2), true));
    activity("1", kC1, "19930101");
    activity("2", kC1, "19930102");
    activity("3", kC2, "19930103");
    (void)store::close_all_files();

    // Name and directory differ on purpose: the forms are looked up under DEMO, where
    // install_forms() puts them, while the data files lie in CO.
    session_.database_name = "DEMO      ";
    session_.database_directory = "CO\\";
    session_.activity_directory = "CO\\";
    session_.company_database = 'Y';
    // The user's rep code, which a new company receives. A company given the rep RBK serves as one
    // this user may not change.
    session_.rep_code = "JMS ";
    session_.rep_control = 1;
    session_.access_level = 96;
    session_.company_name = "Harbourline Supply Company";
    // The database control record as the session keeps it: the contact file's company-number key.
    session_.control_record[records::company_link::kContactKeyCountByte] = static_cast<std::uint8_t>(kCompanyKey);
  }

  // Writes the three company forms into VOLUME.SYS under DEMO keys, then adds a contact form so
  // that the contact screen can be entered from the company screen. The ASSERT macros leave only
  // this helper, so after a failure here SetUp() carries on and the test fails later as well.
  void install_forms() {
    std::vector<mkinstall::FormDef> forms;
    ASSERT_FALSE(mkinstall::parse_forms(mkinstall::source_from_text("forms", kForms), forms).has_value());
    int volume = 0;
    ASSERT_EQ(store::open_file(volume, "VOLUME.SYS", recmgr::kOpenNormal), 0);
    for (const mkinstall::FormDef& form : forms) {
      const std::string key = core::volume_key(form.volume_code, "DEMO");
      // A volume record is the length word, then the key, then the form's body. The parsed form
      // has a length word of its own but no key, so its first two bytes are dropped and the length
      // is set last, when the full size is known.
      std::vector<std::uint8_t> rec(2, 0);
      rec.insert(rec.end(), key.begin(), key.end());
      rec.insert(rec.end(), form.record.begin() + 2, form.record.end());
      bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
      ASSERT_EQ(store::write_record(volume, key, rec), 0);
    }
    // The company database's contact form, the demo company database's.
    std::vector<std::uint8_t> contact_form(8192, 0);
    ASSERT_EQ(store::read_record(volume, core::volume_key("34", "FIRMS"), contact_form), 0);
    // The buffer is larger than the record, so it is cut to the stored length before the record is
    // written back under its new key.
    contact_form.resize(bytes::record_length_word(contact_form));
    const std::string key = core::volume_key("34", "DEMO");
    // The key inside the record, right after the length word, must match the key it is written
    // under. Both keys come from volume_key(), and the new one overwrites the old in place.
    bytes::set_text(contact_form, {2, key.size()}, key);
    ASSERT_EQ(store::write_record(volume, key, contact_form), 0);
    ASSERT_EQ(store::close_file(volume), 0);
  }

  // Plays the queued script to its end. The script must also leave the screen: one Esc clears a
  // company that is shown and another leaves the empty screen, so a script that is an Esc short is
  // reported as an overrun. Afterwards the files are open again for read() and numbers().
  void run() {
    ASSERT_EQ(store::init_file_table(), 0);
    records::company_screen(session_);
    EXPECT_EQ(kit_.keys.overruns(), 0) << "the screen read more keys than the script held";
    (void)store::close_all_files();
    reopen();
  }
  // Gives the test its own access to the three data files, with fresh file numbers in files_. A
  // test that prepares records before run() needs this first, because SetUp() ends with the files
  // closed.
  void reopen() {
    ASSERT_EQ(store::init_file_table(), 0);
    ASSERT_EQ(store::open_file(files_.companies, kCompanies, recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(files_.contacts, kCoContacts, recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(files_.activities, kCoActivities, recmgr::kOpenNormal), 0);
  }
  // Queues a capture of whole rows, both included, each ended by a line break and turned into
  // UTF-8 so that the frame characters can be compared with literals. It runs after the keys
  // queued before it and ahead of the next one.
  void snap(std::string& into, int first_row = 0, int last_row = 24) {
    kit_.keys.push_action([this, &into, first_row, last_row] {
      into.clear();
      for (int r = first_row; r <= last_row; ++r) into += terminal::cp437_to_utf8(kit_.text(r, 0, 80)) + "\n";
    });
  }
  // The message line when the script gets here.
  void message(std::string& into) {
    // Messages and questions appear on rows 22 and 23, where the function key labels otherwise
    // stand. The two rows are joined without a line break, so a search can also match text at the
    // seam.
    kit_.keys.push_action([this, &into] { into = kit_.text(22, 0, 80) + kit_.text(23, 0, 80); });
  }
  void type(std::string_view text) { kit_.keys.push_text(text); }
  void keys(std::initializer_list<Key> k) { kit_.keys.push(k); }

  screen_test::ScreenTestKit kit_;
  core::SessionState session_;
};

// With no company shown, F3 offers a new company and F4 the contacts, in place of the form's own
// labels Contacts and Page 2, and the keys that need a record have blank labels.
TEST_F(CompanyScreenTest, TheEmptyScreenShowsTheTitleTheCountAndItsKeys) {
  std::string screen, title;
  snap(screen);
  kit_.keys.push_action([&] { title = kit_.text(1, 32, 16); });
  keys({terminal::kEsc});
  run();
  EXPECT_EQ(screen, R"(┌──────────────────────────────────────────────────────────────────────────────┐
│                                   Company                     Mon 02/15/1993 │
│ Database: DEMO           Harbourline Supply Company                 09:30:00 │
├──────────────────────────────────────────────────────────────────────────────┤
│ Company No: __________                           Companies on file:        2 │
│ Company:                                                                     │
│ Address:                                                                     │
│                                                                              │
│                                                                              │
│ City:                             State:         Postal Code:                │
│ Country:                                                                     │
│ Telephone:  (   )    -            Fax: (   )    -                            │
│ Account Rep:                                                                 │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│ F1 Help        F2             F3 Add Company F4 Contacts    F5               │
│ F6             F7 Find        F8             F9 More        F10 Save         │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  // The title stands padded at row 1, column 32.
  EXPECT_EQ(title, "    Company     ");
}

// F3 assigns the number itself, so typing starts at the name. Eight Enters then pass the name,
// three address lines, city, state, postal code and country.
TEST_F(CompanyScreenTest, ANewCompanyStartsWithTheUsersRepAndIsStoredWithItsChangeDate) {
  keys({terminal::kF3});
  std::string fresh;
  snap(fresh, 4, 12);
  type("Corvid Mills\r5 Quay Street\r\r\rAshby\r\r\r\r");  // to the telephone
  type("5550123456");  // a full telephone moves on by itself
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_NE(fresh.find("Company No:        201"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("Account Rep: JMS"), std::string::npos) << fresh;
  // The number is stored right-aligned in ten characters without a prefix, hence seven blanks
  // before 201.
  const auto rec = read(files_.companies, "       201");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(bytes::text(rec, k::name), "Corvid Mills");
  EXPECT_EQ(bytes::text(rec, k::rep), "JMS");
  // The headless screen's clock stands at 02/15/1993, as the heading of the empty screen shows, so
  // the change date is predictable.
  EXPECT_EQ(bytes::text(rec, k::changed_on), "19930215");
  EXPECT_EQ(bytes::text(rec, k::fax_call_type), "Y");
  // Leaving the telephone gave the blank fax its area code.
  EXPECT_EQ(bytes::text(rec, k::fax).substr(0, 3), "555");
}

TEST_F(CompanyScreenTest, ACountryMissingFromTheTableCannotBeLeftAndAForeignOneMakesPhonesFreeForm) {
  type("C1\r");
  // After the number is entered the cursor is on the name. Seven Enters pass the name, three
  // address lines, city, state and postal code.
  type("\r\r\r\r\r\r\r");  // to the country
  type("ZZ\r");
  // If ZZ had been accepted, this text would go into the telephone and the stored country would be
  // ZZ, so the check for GB below covers the refusal too.
  type("GB\r");  // still the country: ZZ is not in the table
  std::string shown;
  snap(shown, 4, 12);
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_EQ(bytes::text(read(files_.companies, kC1), k::country), "GB");
  // The telephone of a British company is shown as it is kept, without the national pattern.
  EXPECT_NE(shown.find("Telephone:  5551234567"), std::string::npos) << shown;
}

TEST_F(CompanyScreenTest, ANewAddressSavedGoesIntoTheContactsThatUseItAndNoOther) {
  // The second Enter passes the name unchanged, so the text replaces the first address line.
  type("C1\r\r9 New Road\r");
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_EQ(bytes::text(read(files_.companies, kC1), k::address_1), "9 New Road");
  EXPECT_EQ(bytes::text(read(files_.contacts, "1"), c::address_1), "9 New Road");
  EXPECT_EQ(bytes::text(read(files_.contacts, "2"), c::address_1), "9 Own Road");
  // Contact 3 also uses its company's address, but that company is the other one, so its line must
  // stay.
  EXPECT_EQ(bytes::text(read(files_.contacts, "3"), c::address_1), "1 Main Street");
}

TEST_F(CompanyScreenTest, DeletingACompanyTakesItsContactsAndActivitiesAndNothingElse) {
  type("C1\r");
  keys({terminal::kF2});
  std::string question;
  message(question);
  type("y");
  // One Esc is enough, because the screen is empty once the company is deleted.
  keys({terminal::kEsc});
  run();
  EXPECT_NE(question.find("Delete this record? (Y/N)"), std::string::npos) << question;
  EXPECT_TRUE(read(files_.companies, kC1).empty());
  EXPECT_EQ(numbers(files_.companies), std::vector<std::string>{kC2});
  EXPECT_EQ(numbers(files_.contacts), std::vector<std::string>{key10("3")});
  // numbers() returns the first ten key bytes, which in an activity are the contact's number. The
  // remaining 3 is therefore the activity of the second company's contact.
  EXPECT_EQ(numbers(files_.activities), std::vector<std::string>{key10("3")});
}

// Both refusals must leave the company and all three contacts on file. The level case gives the
// company a blank rep, and the change rule case gives it to RBK while the user is JMS.
TEST_F(CompanyScreenTest, DeletingIsRefusedByTheLevelAndByTheChangeRule) {
  struct Case {
    int level;
    std::string_view rep;
    std::string_view says;
  };
  for (const Case& t : {Case{8, "", "does not allow deleting"}, Case{3, "RBK", "You may not change this record"}}) {
    SCOPED_TRACE(t.level);
    reopen();
    auto co = read(files_.companies, kC1);
    bytes::set_text(co, k::rep, t.rep);
    put(files_.companies, co);
    (void)store::close_all_files();
    // Replaces the level 96 from SetUp(), with which the deletion in the test before goes through.
    session_.access_level = t.level;
    type("C1\r");
    keys({terminal::kF2});
    std::string refusal;
    message(refusal);
    // Enter dismisses the refusal, the first Esc clears the company, which is still shown, and the
    // second leaves the screen.
    keys({terminal::kEnter, terminal::kEsc, terminal::kEsc});
    run();
    EXPECT_NE(refusal.find(t.says), std::string::npos) << refusal;
    EXPECT_FALSE(read(files_.companies, kC1).empty());
    EXPECT_EQ(numbers(files_.contacts).size(), 3u);
  }
}

// Tries a number already taken, then a free one. The old dates are put into the original first, so
// that a cleared date in the copy can be told from one that was never set.
TEST_F(CompanyScreenTest, ACopyTakesANewNumberWithTheDatesClearedAndNeverAnotherCompanysNumber) {
  reopen();
  auto co = read(files_.companies, kC1);
  bytes::set_text(co, k::changed_on, "19920101");
  bytes::set_text(co, k::copy_cleared_date, "19920202");
  bytes::set_text(co, k::second_date, "19920303");
  bytes::set_text(co, k::fax, "5559999");
  put(files_.companies, co);
  (void)store::close_all_files();

  type("C1\r");
  keys({terminal::kF6});
  std::string window;
  snap(window, 8, 12);
  type("C2\r");  // Borel Works is C2
  std::string refusal;
  message(refusal);
  keys({terminal::kEnter});
  // The company is called up again after the refusal. Had this text gone into the name field
  // instead, the copy could not carry the name Acme Tools checked below.
  type("C1\r");
  keys({terminal::kF6});
  type("C9\r");
  std::string copied;
  snap(copied, 4, 5);
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_NE(window.find("│ Company Number: __________"), std::string::npos) << window;
  EXPECT_NE(refusal.find("Company C        2 is on file already"), std::string::npos) << refusal;
  // The refused copy must not have written over the company whose number was typed.
  EXPECT_EQ(bytes::text(read(files_.companies, kC2), k::name), "Borel Works");
  EXPECT_NE(copied.find("Company No: C        9"), std::string::npos) << copied;
  const auto copy = read(files_.companies, "C        9");
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(bytes::text(copy, k::name), "Acme Tools");
  EXPECT_EQ(bytes::text(copy, k::fax), "5559999");
  EXPECT_EQ(bytes::text(copy, k::copy_cleared_date), "");
  EXPECT_EQ(bytes::text(copy, k::second_date), "");
  EXPECT_EQ(bytes::text(copy, k::changed_on), "19930215");  // the save's own date
  // Clearing applies to the copy alone; the original keeps its date.
  EXPECT_EQ(bytes::text(read(files_.companies, kC1), k::second_date), "19920303");
}

// The field on page 2 lies at offset 263 with length 40, so the record has to reach byte 303 to
// hold it. The text is typed on page 2 but saved from page 1, which shows that changing pages
// keeps what was entered.
TEST_F(CompanyScreenTest, PageTwoKeepsItsFieldInTheRecordAndPageThreeWithoutFieldsIsPassedOver) {
  type("C1\r");
  keys({terminal::kF4});
  std::string page2;
  snap(page2, 4, 23);
  keys({terminal::kF4});  // page 3 has no fields: still page 2
  std::string still2;
  snap(still2, 6, 6);
  // If the second F4 had moved on to the page without fields, this text would have no field to go
  // into.
  type("Pays on time\r");
  keys({terminal::kF3});
  std::string page1;
  snap(page1, 4, 4);
  keys({terminal::kF10, terminal::kEsc});
  run();
  EXPECT_NE(page2.find("│ Remarks:"), std::string::npos) << page2;
  // The form names F2 Delete and F6 Copy for this page too, yet both labels are expected blank
  // here.
  EXPECT_NE(page2.find("│ F1 Help        F2             F3 Page 1      F4 Page 3"), std::string::npos) << page2;
  EXPECT_NE(page2.find("│ F6             F7"), std::string::npos) << page2;
  EXPECT_NE(still2.find("│ Remarks:"), std::string::npos) << still2;
  EXPECT_NE(page1.find("Company No: C        1"), std::string::npos) << page1;
  // The record was shorter than the page's field: it was lengthened to hold it.
  EXPECT_EQ(bytes::text(read(files_.companies, kC1), {263, 40}), "Pays on time");
}

TEST_F(CompanyScreenTest, MoreFunctionsShowTheirLabelsTheSystemFieldsAndToggleBack) {
  type("C1\r");
  keys({terminal::kF9});
  std::string menu;
  snap(menu, 22, 23);
  keys({terminal::kF3});
  std::string system;
  snap(system, 5, 12);
  keys({terminal::kEnter});  // message 20
  // The first F9 brings up the second set of labels again and the next one returns to the first
  // set. This fits only if showing the system fields had already gone back to the first set.
  keys({terminal::kF9, terminal::kF9});
  std::string back;
  snap(back, 22, 23);
  keys({terminal::kF9, terminal::kF6});
  std::string reports;
  message(reports);
  keys({terminal::kEnter, terminal::kEsc, terminal::kEsc});
  run();
  EXPECT_EQ(menu, R"(│ F1 Help        F2 Preferences F3 System Flds F4             F5               │
│ F6 Reports     F7             F8 Other Progs F9 Toggle Key  F10              │
)");
  EXPECT_NE(system.find("System fields of this company"), std::string::npos) << system;
  EXPECT_NE(system.find("Company Number:   C        1"), std::string::npos) << system;
  EXPECT_NE(system.find("Account Rep:"), std::string::npos) << system;
  // With a company shown, F3 carries the form's own label Contacts and not the Add Company of the
  // empty screen.
  EXPECT_NE(back.find("F3 Contacts"), std::string::npos) << back;
  EXPECT_NE(reports.find("not available"), std::string::npos) << reports;
}

// A second file number on the company file plays the other user and tries the lock at three
// points: while the contact screen runs, after the return, and after the company is cleared. The
// first two must fail with 84, the status for a record someone else holds, and the last must
// succeed.
TEST_F(CompanyScreenTest, TheCompanyStaysLockedWhileItsContactsRunAndIsLockedAgainOnReturn) {
  store::set_user_count(2);
  int other = 0;
  std::int16_t during = -1, after_return = -1, after_clear = -1;
  std::string contact, shown;
  type("C2\r");
  keys({terminal::kF3});  // Borel Works has one contact: it is shown at once
  kit_.keys.push_action([&] {
    // The path is spelled with a leading dot so that the file opens a second time beside the
    // screen's own, giving a separate owner for locks.
    ASSERT_EQ(store::open_file(other, ".\\CO\\P2.DAT", recmgr::kOpenNormal), 0);
    during = store::lock_record(other, std::string(kC2));
  });
  snap(contact, 4, 13);
  keys({terminal::kEsc, terminal::kEsc});  // the contact cleared, the contact screen left
  kit_.keys.push_action([&] { after_return = store::lock_record(other, std::string(kC2)); });
  snap(shown, 4, 5);
  keys({terminal::kEsc});
  // Runs after the Esc that clears the company. The lock it obtains is given back at once, so that
  // nothing stays held when the screen is left.
  kit_.keys.push_action([&] {
    after_clear = store::lock_record(other, std::string(kC2));
    (void)store::unlock_record(other, std::string(kC2));
  });
  keys({terminal::kEsc});
  run();
  EXPECT_EQ(during, 84);
  EXPECT_EQ(after_return, 84);
  EXPECT_NE(contact.find("Last Name: Other"), std::string::npos) << contact;
  EXPECT_NE(shown.find("Company:    Borel Works"), std::string::npos) << shown;
  EXPECT_EQ(after_clear, 0);
}

// No company is shown when the contact screen starts, so the return cannot simply restore an
// earlier one: the company has to come from the contact that was found, number 1 of Acme Tools.
TEST_F(CompanyScreenTest, TheCompanyOfAContactFoundFromTheEmptyScreenIsTheOneShownAndLockedOnReturn) {
  store::set_user_count(2);
  // The contact screen's find answers a contact of Acme Tools.
  records::set_contact_finder([](const records::FindContext&, records::FindRequest) {
    return records::FindResult{records::FindResult::Kind::show, key10("1")};
  });
  int other = 0;
  std::int16_t after_return = -1;
  std::string contact, shown;
  keys({terminal::kF4});
  snap(contact, 4, 13);
  keys({terminal::kEsc, terminal::kEsc});
  kit_.keys.push_action([&] {
    ASSERT_EQ(store::open_file(other, ".\\CO\\P2.DAT", recmgr::kOpenNormal), 0);
    after_return = store::lock_record(other, std::string(kC1));
  });
  snap(shown, 4, 5);
  keys({terminal::kEsc, terminal::kEsc});
  run();
  // The finder is set for the whole program, not for one test, so it is removed before other tests
  // can meet it.
  records::set_contact_finder(nullptr);
  EXPECT_NE(contact.find("Last Name: Uses"), std::string::npos) << contact;
  EXPECT_EQ(after_return, 84);
  EXPECT_NE(shown.find("Company:    Acme Tools"), std::string::npos) << shown;
}

TEST_F(CompanyScreenTest, ACompanyAnotherUserHoldsIsNotShown) {
  store::set_user_count(2);
  int other = 0;
  // Takes the lock when the screen asks for its first key, before C1 is typed, so the screen meets
  // a record already held.
  kit_.keys.push_action([&] {
    ASSERT_EQ(store::open_file(other, ".\\CO\\P2.DAT", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::lock_record(other, std::string(kC1)), 0);
  });
  type("C1\r");
  std::string in_use;
  message(in_use);
  keys({terminal::kEnter});
  std::string after;
  snap(after, 5, 5);
  // A single Esc leaves, since the refused company never came onto the screen.
  keys({terminal::kEsc});
  run();
  EXPECT_NE(in_use.find("Record C        1 is in use by another user"), std::string::npos) << in_use;
  EXPECT_EQ(after.find("Acme"), std::string::npos) << after;
}

// The lengths cut the record at different fields. 12 bytes hold only the length word and the
// number; 30 also hold the 15 letters of the name, which starts at 12; 190 also hold the city,
// which ends at 152, but not the country at 213.
TEST_F(CompanyScreenTest, ARecordShorterThanItsFixedPartIsShownAndSavedWhole) {
  for (const std::uint16_t length : {std::uint16_t{12}, std::uint16_t{30}, std::uint16_t{190}}) {
    SCOPED_TRACE(length);
    reopen();
    auto co = company("C        5", "Dunmore Fabrics", "Leek");
    bytes::put_u16(co, 0, length);
    // Only the first bytes of the full record are written, matching its shortened length word.
    // Each turn reuses the same key and so replaces what the turn before saved.
    ASSERT_EQ(store::write_record(files_.companies, std::string("C        5"), std::span<const std::uint8_t>(co.data(), length)), 0);
    (void)store::close_all_files();
    type("C5\r");
    std::string shown;
    snap(shown, 4, 12);
    type("\r7 Mill Lane\r");
    keys({terminal::kF10, terminal::kEsc});
    run();
    EXPECT_NE(shown.find("Company No: C        5"), std::string::npos) << shown;
    const auto stored = read(files_.companies, "C        5");
    ASSERT_FALSE(stored.empty());
    EXPECT_GE(bytes::record_length_word(stored), k::kFixedLength);
    EXPECT_EQ(bytes::text(stored, k::address_1), "7 Mill Lane");
    EXPECT_EQ(bytes::text(stored, k::name), length > 12 ? "Dunmore Fabrics" : "");
    EXPECT_EQ(bytes::text(stored, k::city), length > 152 ? "Leek" : "");
    // The raw text is compared to show that the missing part was filled with blanks: zero bytes
    // would not equal two spaces.
    EXPECT_EQ(bytes::raw_text(stored, k::country), length > 213 ? "US" : "  ");
  }
}

// Each answer of the finder leads to a different screen: a found number is shown, the answer for a
// new record starts a new company, and no answer leaves the screen empty. The context passed to
// the finder is kept to check that it asks for the company file.
TEST_F(CompanyScreenTest, FindingRunsTheFinderOnTheCompanyFileAndShowsOrStartsWhatItAnswers) {
  struct Case {
    records::FindResult answer;
    std::string_view shows;
    bool shown;  // a company is on the screen: Esc clears it first
  };
  const Case cases[] = {
      {{records::FindResult::Kind::show, kC2}, "Company:    Borel Works", true},
      {{records::FindResult::Kind::new_contact, {}}, "Company No:        201", true},  // F3 in the list
      {{records::FindResult::Kind::nothing, {}}, "Company No: __________", false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.shows);
    records::FindContext seen;
    records::set_contact_finder([&](const records::FindContext& context, records::FindRequest) {
      seen = context;
      return t.answer;
    });
    keys({terminal::kF7});
    std::string shown;
    snap(shown, 4, 5);
    if (t.shown) keys({terminal::kEsc});
    keys({terminal::kEsc});
    run();
    // The lambda refers to this turn's context and case, so it must not stay installed after they
    // are gone.
    records::set_contact_finder(nullptr);
    EXPECT_NE(shown.find(t.shows), std::string::npos) << shown;
    EXPECT_TRUE(seen.company_file);
    EXPECT_NE(seen.dictionary_file.find("DCB.SYS"), std::string::npos) << seen.dictionary_file;
  }
}

// The finder answers every browse request with no criterion, so the screen has to step through the
// file by number: from the first company to the second, then to the message at the end.
TEST_F(CompanyScreenTest, BrowsingWithoutACriterionWalksTheCompanyNumbersToTheEnd) {
  records::set_contact_finder([](const records::FindContext&, records::FindRequest request) {
    const bool browse =
        request == records::FindRequest::browse_forward || request == records::FindRequest::browse_backward;
    return records::FindResult{browse ? records::FindResult::Kind::no_criterion : records::FindResult::Kind::nothing,
                               {}};
  });
  type("C1\r");
  keys({terminal::kPgDn});
  std::string next;
  snap(next, 4, 5);
  keys({terminal::kPgDn});
  std::string end;
  message(end);
  // Enter dismisses the message, and one Esc then suffices to leave, so no company remains shown
  // after the end is reached.
  keys({terminal::kEnter, terminal::kEsc});
  run();
  records::set_contact_finder(nullptr);
  EXPECT_NE(next.find("Company:    Borel Works"), std::string::npos) << next;
  EXPECT_NE(end.find("There are no more records"), std::string::npos) << end;
}

}  // namespace
}  // namespace companies_test
