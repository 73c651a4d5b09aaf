// The contact screen of a company database on the headless display with scripted keys: entered
// with a company (none, one or several contacts), the company address on a contact, System fields
// moving a contact and its activities to another company, and two users at once.
//
// The company database CO lies beside the demo database: the company test files (P2.DAT, P1.DAT
// with a last-name key and then the company-number key, P4.DAT), the demo's code tables, a contact
// dictionary whose one lookup key is the last name, a company dictionary, and the VOLUME.SYS records
// of the demo company database FIRMS under the name CO, its contact form "34" among them.
#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "layouts/list_layout.h"
#include "layouts/volume_records.h"
#include "platform/terminal/cp437.h"
#include "records/companies/company_save.h"
#include "records/contacts/company_contacts.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/record_number.h"
#include "reports/selection/contact_finder.h"
#include "tests/records/companies/company_fixture.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tools/mkinstall/dictionary_source.h"
#include "tools/mkinstall/field_records.h"

namespace companies_test {
namespace {

namespace c = records::contact_rec;
namespace k = records::company_rec;
using terminal::Key;

std::string number(std::string_view typed) { return records::normalise_record_number(typed); }

constexpr std::string_view kCompanyDictionary =
    "dictionary fCOMPANY\n"
    "field 21 \"Company Number\" upper length=10 at=2\n"
    "field 22 \"Company Name\" alpha length=30 at=12\n"
    "field 23 \"City\" alpha length=20 at=132\n";

class CompanyContactsTest : public CompanyFixture {
 protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(make_company_database());
    session_.database_name = "CO";
    // A directory of two characters would read as a drive.
    session_.database_directory = ".\\CO";
    session_.activity_directory = ".\\CO";
    session_.letters_directory = ".\\CO";
    session_.rep_code = "JMS ";
    session_.rep_control = 1;
    session_.access_level = 96;
    session_.company_database = 'Y';
    session_.company_name = "Harbourline Supply Company";
    session_.control_record[records::company_link::kContactKeyCountByte] = static_cast<std::uint8_t>(kCompanyKey);
    records::set_contact_finder(reports::contact_finder());

    acme_ = company(number("C1"), "Acme Tools", "Springfield");
    bytes::set_text(acme_, k::rep, "RBK ");
    bytes::set_text(acme_, k::fax, "5559876543");
    put(files_.companies, acme_);
    put(files_.companies, company(number("C2"), "Brightwater Ltd", "Lakeside"));
    put(files_.companies, company(number("C3"), "Copperfield Inc", "Hillcrest"));
  }
  void TearDown() override {
    records::set_contact_finder({});
    CompanyFixture::TearDown();
  }

  void make_company_database() {
    // FIRMS's VOLUME.SYS records under CO.
    std::vector<mkinstall::Record> volume;
    ASSERT_EQ(mkinstall::read_record_file("VOLUME.SYS", volume), "");
    int file = 0;
    ASSERT_EQ(store::open_file(file, "VOLUME.SYS", recmgr::kOpenNormal), 0);
    const std::string firms = core::volume_key("", "FIRMS");
    for (const mkinstall::Record& r : volume) {
      if (r.key.size() != 12 || r.key.substr(2) != firms) continue;
      std::vector<std::uint8_t> rec = r.bytes;
      const std::string key = core::volume_key(r.key.substr(0, 2), "CO");
      bytes::set_text(rec, {2, 12}, key);
      // New numbers from 201 on, whatever FIRMS has issued.
      if (r.key.substr(0, 2) == core::numbering_rec::kPrefix) bytes::put_u32(rec, core::numbering_rec::last_number.offset, 200);
      ASSERT_EQ(store::write_record(file, key, rec), 0) << key;
    }
    // The company list: number and name.
    namespace l = reports::list_layout_rec;
    std::vector<std::uint8_t> list(l::kEnd, 0);
    bytes::put_u16(list, 0, static_cast<std::uint16_t>(l::kEnd));
    const std::string list_key = core::volume_key(l::kCompanyCode, "CO");
    bytes::set_text(list, {2, 12}, list_key);
    bytes::put_u16(list, l::kOffsets, static_cast<std::uint16_t>(k::number.offset));
    bytes::put_u16(list, l::kWidths, static_cast<std::uint16_t>(k::number.width));
    bytes::put_u16(list, l::kOffsets + 2, static_cast<std::uint16_t>(k::name.offset));
    bytes::put_u16(list, l::kWidths + 2, static_cast<std::uint16_t>(k::name.width));
    ASSERT_EQ(store::write_record(file, list_key, list), 0);
    ASSERT_EQ(store::close_file(file), 0);

    // The contact dictionary with the last name as its one lookup key, as CO\P1.DAT has it.
    mkinstall::Source source;
    ASSERT_FALSE(mkinstall::read_source(VENDALO_SOURCE_DIR "/data/demo/dictionary.txt", source).has_value());
    mkinstall::Dictionary contacts;
    ASSERT_FALSE(mkinstall::parse_dictionary(source, contacts).has_value());
    for (mkinstall::DictionaryField& f : contacts.fields)
      f.lookup = f.record_offset == static_cast<int>(c::last_name.offset);
    ASSERT_EQ(mkinstall::write_record_file("CO\\DDB.SYS", mkinstall::dictionary_file_shape(),
                                           mkinstall::dictionary_records(contacts)),
              "");
    mkinstall::Dictionary companies;
    ASSERT_FALSE(
        mkinstall::parse_dictionary(mkinstall::source_from_text("DCB", kCompanyDictionary), companies).has_value());
    ASSERT_EQ(mkinstall::write_record_file("CO\\DCB.SYS", mkinstall::dictionary_file_shape(),
                                           mkinstall::dictionary_records(companies)),
              "");
    std::vector<mkinstall::Record> codes;
    ASSERT_EQ(mkinstall::read_record_file("DEMO\\P3.DAT", codes), "");
    ASSERT_EQ(mkinstall::write_record_file("CO\\P3.DAT", mkinstall::code_layouts().shape, codes), "");
  }

  void run(records::CompanyContacts& context) {
    records::company_contact_screen(session_, context);
    EXPECT_EQ(kit_.keys.overruns(), 0) << "the screen read more keys than the script held";
  }
  // Entered from the company screen with the company in its buffer.
  void run_for(const std::vector<std::uint8_t>& company) {
    buffer_ = company;
    records::CompanyContacts context{buffer_, files_.companies, {}};
    run(context);
  }
  void snap(std::string& into, int first_row = 0, int last_row = 24) {
    kit_.keys.push_action([this, &into, first_row, last_row] {
      into.clear();
      for (int r = first_row; r <= last_row; ++r) into += terminal::cp437_to_utf8(kit_.text(r, 0, 80)) + "\n";
    });
  }
  void type(std::string_view text) { kit_.keys.push_text(text); }
  void keys(std::initializer_list<Key> k) { kit_.keys.push(k); }

  std::vector<std::uint8_t> contact_of(std::string_view n) { return read(files_.contacts, number(n)); }

  screen_test::ScreenTestKit kit_;
  core::SessionState session_;
  std::vector<std::uint8_t> acme_;
  std::vector<std::uint8_t> buffer_;
};

TEST_F(CompanyContactsTest, ACompanyWithoutContactsStartsANewOneWithTheCompanysDataAndTheQuestion) {
  std::string question, shown;
  snap(question);
  type("n");  // does not use the company address
  snap(shown);
  keys({terminal::kF10, terminal::kEsc});
  run_for(acme_);

  EXPECT_EQ(question, R"(┌──────────────────────────────────────────────────────────────────────────────┐
│                          Contacts for this company            Mon 02/15/1993 │
│ Database: CO             Harbourline Supply Company                 09:30:00 │
├──────────────────────────────────────────────────────────────────────────────┤
│ Record No:        201                             Contacts on file:        0 │
│ Company:   Acme Tools                                                        │
│ Address:   1 Main Street                                                     │
│                                                                              │
│                                                                              │
│ City:      Springfield           State:         Postal Code:                 │
│ Telephone: (555) 123┌────────────────────────────────┐7-6543                 │
│ Country:   US  Unite│ Use Company Address?   (Y/N) Y │                       │
│ Prefix:             └────────────────────────────────┘:                      │
│ Last Name:                                                                   │
│ Salutation:                                                                  │
│ Account Rep: RBK Robert B. Kessler                                           │
│ Title:                                                                       │
│ Company No: C        1  Uses the company's address:                          │
│ Last Activity:   /  /      Code:       Next Follow-up:   /  /      Code:     │
│                                                                              │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│ F1 Help        F2 Delete      F3 New Contact F4 Page 2      F5 Activities    │
│ F6 Copy        F7             F8             F9 More        F10 Save         │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_NE(shown.find("Fax: (555) 987-6543"), std::string::npos) << shown;  // the window is gone
  const auto stored = contact_of("201");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(bytes::raw_text(stored, {12, 172}), bytes::raw_text(acme_, k::new_contact_block));
  EXPECT_EQ(bytes::text(stored, c::rep), "RBK");
  EXPECT_EQ(bytes::text(stored, c::fax), "5559876543");
  EXPECT_EQ(bytes::text(stored, c::country), "US");
  EXPECT_EQ(bytes::raw_text(stored, c::company_number), number("C1"));
  EXPECT_EQ(bytes::text(stored, c::uses_company_address), "N");
}

TEST_F(CompanyContactsTest, ACompanyWithOneContactShowsItAndF3StartsAnotherOfTheSameCompany) {
  put(files_.contacts, contact(number("7"), "Hale", acme_, true));
  std::string first, second;
  snap(first);
  keys({terminal::kF3});  // saves (nothing changed) and starts a new contact of the company
  keys({terminal::kEnter});  // "Y": uses the company address
  snap(second, 4, 6);
  keys({terminal::kEsc, terminal::kEsc});
  run_for(acme_);
  EXPECT_NE(first.find("Record No:          7"), std::string::npos) << first;
  EXPECT_NE(first.find("Last Name: Hale"), std::string::npos) << first;
  EXPECT_NE(second.find("Record No:        201"), std::string::npos) << second;
  EXPECT_NE(second.find("Company:   Acme Tools"), std::string::npos) << second;
}

TEST_F(CompanyContactsTest, ACompanyWithSeveralContactsListsThemAndALetterShowsOne) {
  put(files_.contacts, contact(number("7"), "Hale", acme_, true));
  put(files_.contacts, contact(number("8"), "Moss", acme_, false));
  put(files_.contacts, contact(number("9"), "Other", read(files_.companies, number("C2")), true));
  std::string list, shown;
  snap(list, 4, 8);
  type("b");
  snap(shown, 4, 14);
  keys({terminal::kEsc, terminal::kEsc});
  run_for(acme_);
  EXPECT_NE(list.find("A          7"), std::string::npos) << list;
  EXPECT_NE(list.find("B          8"), std::string::npos) << list;
  EXPECT_EQ(list.find("         9"), std::string::npos) << list;  // another company's contact
  EXPECT_NE(shown.find("Last Name: Moss"), std::string::npos) << shown;
  EXPECT_NE(shown.find("9 Own Road"), std::string::npos) << shown;  // its own address kept
}

TEST_F(CompanyContactsTest, PgDnAndPgUpWalkTheCompanysContactsAndTheEndSaysForThisCompany) {
  put(files_.contacts, contact(number("7"), "Hale", acme_, true));
  put(files_.contacts, contact(number("9"), "Other", read(files_.companies, number("C2")), true));
  put(files_.contacts, contact(number("8"), "Moss", acme_, false));
  std::string second, back, end;
  type("a");  // the list: contact 7
  keys({terminal::kPgDn});
  snap(second, 4, 4);
  keys({terminal::kPgUp});
  snap(back, 4, 4);
  keys({terminal::kPgDn, terminal::kPgDn});
  kit_.keys.push_action([&] { end = kit_.text(22, 0, 80); });
  keys({terminal::kEnter, terminal::kEsc});
  run_for(acme_);
  EXPECT_NE(second.find("Record No:          8"), std::string::npos) << second;  // 9 is another company's
  EXPECT_NE(back.find("Record No:          7"), std::string::npos) << back;
  EXPECT_NE(end.find("There are no more records for this company"), std::string::npos) << end;
}

TEST_F(CompanyContactsTest, F7OnTheCompanyNumberFindsACompanyThroughTheCompanyLookup) {
  put(files_.contacts, contact(number("7"), "Hale", acme_, false));
  std::string list, chosen;
  keys({terminal::kF9, terminal::kF3, terminal::kF7});
  keys({terminal::kEnter});  // the test PM, on to the value
  type("C");
  keys({terminal::kF7});  // the list
  snap(list, 4, 8);
  type("b");
  snap(chosen, 14, 14);
  keys({terminal::kEnter, terminal::kF10, terminal::kEsc, terminal::kEsc});
  run_for(acme_);
  EXPECT_NE(list.find("A C        1 Acme Tools"), std::string::npos) << list;
  EXPECT_NE(list.find("B C        2 Brightwater Ltd"), std::string::npos) << list;
  EXPECT_NE(chosen.find("Brightwater Ltd"), std::string::npos) << chosen;
  const auto now = contact_of("7");
  EXPECT_EQ(bytes::raw_text(now, c::company_number), number("C2"));
  EXPECT_EQ(bytes::text(now, c::address_1), "9 Own Road");  // it keeps its own address
}

TEST_F(CompanyContactsTest, AContactUsingTheCompanyAddressIsRefreshedAndOneOfNoCompanyIsLeftAlone) {
  // Contact 7 uses C1's address but still holds an old one; contact 8 names a company that does
  // not exist.
  auto stale = contact(number("7"), "Hale", acme_, true);
  bytes::set_text(stale, c::address_1, "Old Street 3");
  bytes::set_text(stale, c::country, "CN");
  put(files_.contacts, stale);
  auto orphan = contact(number("8"), "Lost", acme_, true);
  bytes::set_text(orphan, c::company_number, number("Z99"));
  bytes::set_text(orphan, c::address_1, "Nowhere Lane");
  put(files_.contacts, orphan);

  std::string refreshed, lone;
  snap(refreshed, 4, 12);
  keys({terminal::kF10});
  type("8\r");
  snap(lone, 4, 12);
  keys({terminal::kF10, terminal::kEsc});
  buffer_.assign(k::kMaxLength, 0);  // F4 on the empty company screen: no company
  std::fill(buffer_.begin() + 2, buffer_.begin() + static_cast<std::ptrdiff_t>(k::kFixedLength), ' ');
  records::CompanyContacts context{buffer_, files_.companies, "7"};
  type("y");  // message 126: leave
  run(context);

  EXPECT_NE(refreshed.find("Address:   1 Main Street"), std::string::npos) << refreshed;
  EXPECT_EQ(bytes::text(contact_of("7"), c::address_1), "1 Main Street");
  EXPECT_EQ(bytes::text(contact_of("7"), c::country), "US");
  EXPECT_NE(lone.find("Address:   Nowhere Lane"), std::string::npos) << lone;
  EXPECT_EQ(bytes::text(contact_of("8"), c::address_1), "Nowhere Lane");
  // The buffer holds the company of the last contact shown that names one.
  EXPECT_EQ(bytes::raw_text(buffer_, k::number), number("C1"));
}

TEST_F(CompanyContactsTest, SystemFieldsMoveAContactAndEveryOneOfItsActivitiesToAnotherCompany) {
  put(files_.contacts, contact(number("7"), "Hale", acme_, true));
  put(files_.contacts, contact(number("77"), "Near", acme_, true));
  activity(number("7"), number("C1"), "19930101");
  activity(number("7"), number("C1"), "19930202");
  activity(number("77"), number("C1"), "19930303");
  std::string unknown, moved;
  keys({terminal::kF9, terminal::kF3});
  type("Z99\r");
  snap(unknown, 14, 14);
  keys({terminal::kShiftTab});
  type("C2\r");
  snap(moved, 14, 14);
  keys({terminal::kF10});
  keys({terminal::kEsc, terminal::kEsc});
  buffer_ = acme_;
  records::CompanyContacts context{buffer_, files_.companies, "7"};
  type("y");  // message 126: leave
  run(context);

  EXPECT_NE(unknown.find("Record Not Found"), std::string::npos) << unknown;
  EXPECT_NE(moved.find("Brightwater Ltd"), std::string::npos) << moved;
  const auto now = contact_of("7");
  EXPECT_EQ(bytes::raw_text(now, c::company_number), number("C2"));
  EXPECT_EQ(bytes::text(now, c::city), "Lakeside");  // it uses the new company's address
  std::vector<std::string> companies;
  std::vector<std::uint8_t> rec(256);
  ASSERT_EQ(store::start_read(files_.activities, 0, std::string(1, '\0')), 4);
  while (store::read_forward(files_.activities, 0, rec) == 0)
    companies.push_back(std::string(bytes::raw_text(rec, {2, 10})) + ":" +
                        std::string(bytes::raw_text(rec, records::activity_rec::company)));
  EXPECT_EQ(companies, (std::vector<std::string>{number("7") + ":" + number("C2"), number("7") + ":" + number("C2"),
                                                 number("77") + ":" + number("C1")}));
  EXPECT_EQ(bytes::raw_text(buffer_, k::number), number("C2"));
}

TEST_F(CompanyContactsTest, EscInSystemFieldsPutsTheCompanyNumberBack) {
  put(files_.contacts, contact(number("7"), "Hale", acme_, true));
  activity(number("7"), number("C1"), "19930101");
  keys({terminal::kF9, terminal::kF3});
  type("C2\r");
  keys({terminal::kEsc});  // leaves System fields
  keys({terminal::kF10, terminal::kEsc});
  run_for(acme_);
  EXPECT_EQ(bytes::raw_text(contact_of("7"), c::company_number), number("C1"));
  EXPECT_EQ(bytes::text(contact_of("7"), c::city), "Springfield");
}

// Two users: the first has contact 7 on the screen and changes its prefix; meanwhile the second
// saves the company with a new address. The company save cannot write the contact the first user
// holds; the first user's save finds the company changed, merges the new address in (message
// 124) and writes both changes on the next save.
TEST_F(CompanyContactsTest, AContactEditedWhileAnotherUserSavesTheCompanyKeepsBothChanges) {
  store::set_user_count(2);
  put(files_.contacts, contact(number("7"), "Hale", acme_, true));
  records::CompanyFiles other;
  std::string merged_message, merged_screen;
  keys({terminal::kEsc});  // the lookup dialog of an entry without a company
  type("7\r");
  type("Dr\r");  // the prefix, where editing starts for a contact that uses the address
  kit_.keys.push_action([&] {
    // The second user's handles: the layer keeps one entry a path, so each is named another way.
    other.contact_company_key = kCompanyKey;
    ASSERT_EQ(store::open_file(other.companies, "CO\\..\\CO\\P2.DAT", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(other.contacts, "CO\\..\\CO\\P1.DAT", recmgr::kOpenNormal), 0);
    std::vector<std::uint8_t> co = read(other.companies, number("C1")), co_saved = co;
    bytes::set_text(co, k::address_1, "77 Harbour Lane");
    records::SaveSettings settings;
    settings.user = {96, "JMS ", true};
    settings.several_users = true;
    settings.today = "19931105";
    EXPECT_EQ(records::save_company(other, co, co_saved, settings), records::SaveOutcome::written);
  });
  keys({terminal::kF10});
  kit_.keys.push_action([&] { merged_message = kit_.text(22, 0, 80); });
  keys({terminal::kEnter});  // message 124
  snap(merged_screen, 4, 14);
  keys({terminal::kF10, terminal::kEsc});
  buffer_.assign(k::kMaxLength, 0);
  std::fill(buffer_.begin() + 2, buffer_.begin() + static_cast<std::ptrdiff_t>(k::kFixedLength), ' ');
  records::CompanyContacts context{buffer_, files_.companies, {}};
  run(context);

  EXPECT_NE(merged_message.find("was changed by another user"), std::string::npos) << merged_message;
  EXPECT_NE(merged_screen.find("77 Harbour Lane"), std::string::npos) << merged_screen;
  EXPECT_NE(merged_screen.find("Prefix:    Dr"), std::string::npos) << merged_screen;
  const auto now = read(other.contacts, number("7"));
  EXPECT_EQ(bytes::text(now, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(bytes::text(now, c::prefix), "Dr");
  EXPECT_EQ(bytes::text(now, c::last_name), "Hale");
}

}  // namespace
}  // namespace companies_test
