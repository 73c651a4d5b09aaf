// The activity listing of a company, on the demo company database FIRMS, on the headless display
// with scripted keys: a company whose activities belong to two contacts and to one that is not on
// file, and one activity of another company that must not show.
#include "records/activities/company_listing.h"

#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "devices/output_channel.h"
#include "layouts/activity.h"
#include "layouts/company.h"
#include "platform/terminal/cp437.h"
#include "records/activities/activity_listing.h"
#include "tests/records/contacts/contact_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace records::activities {
namespace {

namespace a = activity_rec;
namespace c = contact_rec;
namespace k = terminal;
using contacts_test::key10;

constexpr const char* kCompany = "       900";

class CompanyListingTest : public contacts_test::InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    ASSERT_EQ(store::init_file_table(), 0);
    ASSERT_EQ(store::open_file(contacts_, "FIRMS\\P1.DAT", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(activities_, "FIRMS\\P4.DAT", recmgr::kOpenNormal), 0);
    add_contact("       901", "MS.", "Beatrix", "Q", "Ashcombe", "6175550123", "214", "US", "JMS");
    add_contact("       902", "DR.", "Orrin", " ", "Yardley", "+49 30 5550199", "", "DE", "RBK");
    add_activity("       901", "20261110", "CAL", kCompany, {"Asked for the spring catalogue."});
    add_activity("       902", "20261201", "MTG", kCompany, {});
    add_activity("       902", "20261015", "PRI", kCompany, {"Private note."});
    add_activity("       999", "20261120", "QUO", kCompany, {"Quotation sent by post."});
    add_activity("       903", "20261130", "SAL", "       800", {"Another company's sale."});
    (void)store::close_all_files();

    company_.assign(company_rec::kFixedLength, ' ');
    bytes::put_u16(company_, 0, static_cast<std::uint16_t>(company_.size()));
    bytes::set_text(company_, company_rec::number, kCompany);
    bytes::set_text(company_, company_rec::name, "Ashgrove Joinery");
    session_.database_name = "FIRMS     ";
    session_.database_directory = "FIRMS";
    session_.activity_directory = "FIRMS";
    session_.letters_directory = "FIRMS";
    session_.rep_code = "SUP ";
    session_.access_level = 96;
    session_.company_database = 'Y';
    ASSERT_EQ(store::init_file_table(), 0);
  }

  void add_contact(std::string_view number, std::string_view prefix, std::string_view first, std::string_view initial,
                   std::string_view last, std::string_view phone, std::string_view extension, std::string_view country,
                   std::string_view rep) {
    std::vector<std::uint8_t> rec = blank_contact(number);
    bytes::set_text(rec, c::company, "Ashgrove Joinery");
    bytes::set_text(rec, c::prefix, prefix);
    bytes::set_text(rec, c::first_name, first);
    bytes::set_text(rec, c::initial, initial);
    bytes::set_text(rec, c::last_name, last);
    bytes::set_text(rec, c::telephone, phone);
    bytes::set_text(rec, c::extension, extension);
    bytes::set_text(rec, c::country, country);
    bytes::set_text(rec, c::rep, rep);
    bytes::set_text(rec, c::company_number, kCompany);
    write_contact(rec);
  }

  void add_activity(std::string_view contact, std::string_view date, std::string_view code, std::string_view company,
                    std::vector<std::string> comment) {
    Activity act = blank_activity();
    bytes::set_text(act.bytes(), a::contact, key10(contact));
    bytes::set_text(act.bytes(), a::date, date);
    bytes::set_text(act.bytes(), a::code, code);
    bytes::set_text(act.bytes(), a::company, company);
    for (std::size_t i = 0; i < comment.size(); ++i) act.comment[i] = comment_line(comment[i]);
    const PackedActivity packed = pack_activity(act, 128);
    ASSERT_TRUE(packed.fits);
    ASSERT_EQ(store::write_record(activities_, activity_key(act), packed.record), 0);
  }

  CompanyListingResult run() {
    const CompanyListingResult result = company_activity_listing(session_, company_);
    EXPECT_EQ(kit_.keys.overruns(), 0) << "the listing read more keys than the script held";
    (void)store::close_all_files();
    return result;
  }
  void snap(std::string& into, int first_row, int last_row) {
    kit_.keys.push_action([this, &into, first_row, last_row] {
      into.clear();
      for (int r = first_row; r <= last_row; ++r) into += terminal::cp437_to_utf8(kit_.text(r, 0, 80)) + "\n";
    });
  }
  void keys(std::initializer_list<k::Key> list) { kit_.keys.push(list); }

  core::SessionState session_;
  std::vector<std::uint8_t> company_;
  screen_test::ScreenTestKit kit_;
};

TEST_F(CompanyListingTest, EveryActivityOfTheCompanyNewestFirstWithItsContact) {
  std::string screen;
  snap(screen, 6, 23);
  keys({k::kEsc});
  const CompanyListingResult result = run();
  EXPECT_EQ(result.key, k::kEsc);
  // Rows 6 to 23 (the company screen's frame is not drawn here).
  EXPECT_EQ(screen, R"( ──────────────────────── Activity Listing - Long Form ──────────────────────── 
        Contact: DR. Orrin Yardley                   +49 30 5550199             
       Activity: 12/01/2026 Code: MTG Meeting            Amount:          0.00  
   Follow-up On:   /  /     Code:                        Rep:                   
   Completed On:   /  /     Completed By:                                       
 ────────────────────────────────────────────────────────────────────────────── 
        Contact: Record        999 Not Found                                    
       Activity: 11/20/2026 Code: QUO Quotation sent     Amount:          0.00  
   Follow-up On:   /  /     Code:                        Rep:                   
   Completed On:   /  /     Completed By:                                       
 Quotation sent by post.                                                        
 ────────────────────────────────────────────────────────────────────────────── 
        Contact: MS. Beatrix Q. Ashcombe             (617) 555-0123       214   
       Activity: 11/10/2026 Code: CAL Telephone call     Amount:          0.00  
   Follow-up On:   /  /     Code:                        Rep:                   
                                                                                
  Up Down Enter PgUp PgDn Home End: move  Tab N: next  C: this contact          
  P: print  F: order and codes  F1: help  Esc F3 F4 F10: close                  
)");
}

// C answers the contact of the activity under the cursor; on an activity whose contact is not on
// file it does nothing.
TEST_F(CompanyListingTest, CAnswersTheContactOfTheActivityUnderTheCursor) {
  struct Case {
    const char* name;
    std::vector<k::Key> moves;
    std::string contact;
  };
  for (const Case& t : {Case{"the first", {}, "       902"},
                        Case{"Enter and Down move down into the third", {k::kTab, k::kTab, k::kEnter, k::kDown}, "       901"},
                        Case{"Tab to the last, Shift-Tab back one", {k::kEnd, k::kShiftTab}, "       901"}}) {
    for (k::Key key : t.moves) kit_.keys.push(key);
    keys({'C'});
    const CompanyListingResult result = run();
    EXPECT_EQ(result.key, 'C') << t.name;
    EXPECT_EQ(result.contact, t.contact) << t.name;
    ASSERT_EQ(store::init_file_table(), 0);
  }
  // The contact of the second activity is missing: C leaves the listing open, Esc closes it.
  keys({k::kTab, 'C', k::kEsc});
  const CompanyListingResult result = run();
  EXPECT_EQ(result.key, k::kEsc);
}

// F asks the order and the code filter again; oldest first with only the codes beginning "C" or
// "M" leaves one activity each.
TEST_F(CompanyListingTest, FRunsItAgainWithThePrompts) {
  struct Case {
    const char* answers;
    const char* first_activity;
  };
  for (const Case& t : {Case{"AC", "11/10/2026 Code: CAL"}, Case{"DM", "12/01/2026 Code: MTG"}, Case{"A", "10/15/2026 Code: PRI"}}) {
    std::string screen;
    keys({'F'});
    kit_.keys.push(static_cast<k::Key>(t.answers[0]));
    kit_.keys.push_text(std::string(t.answers + 1));
    keys({k::kEnter});
    snap(screen, 7, 12);
    keys({k::kEsc});
    EXPECT_EQ(run().key, k::kEsc);
    EXPECT_NE(screen.find(t.first_activity), std::string::npos) << t.answers << "\n" << screen;
    EXPECT_EQ(screen.find("SAL"), std::string::npos) << "another company's activity";
    ASSERT_EQ(store::init_file_table(), 0);
  }
}

// A user who may not see a contact does not see its activities; one who may see but not change it
// does not see its private ones.
TEST_F(CompanyListingTest, TheAccessRuleDecidesWhichContactsShow) {
  session_.rep_control = 1;
  session_.rep_code = "JMS ";
  session_.access_level = 5;  // sees and changes only its own contacts (and those with no rep)
  std::string screen;
  snap(screen, 7, 20);
  keys({k::kEsc});
  (void)run();
  EXPECT_EQ(screen.find("Yardley"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("PRI"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Ashcombe"), std::string::npos) << screen;
  EXPECT_NE(screen.find("999 Not Found"), std::string::npos) << screen;
}

// P prints the activity under the cursor with its contact's header, here to the screen.
TEST_F(CompanyListingTest, PPrintsTheActivityWithItsContact) {
  std::string printed;
  keys({k::kTab, k::kTab, 'P'});  // the third activity: Ashcombe's call
  kit_.keys.push_text("S");       // the printer set-up: to the screen
  keys({k::kF9});
  snap(printed, 4, 10);
  keys({k::kEnter, k::kEsc});
  (void)run();
  EXPECT_NE(printed.find("Company: Ashgrove Joinery               Name: MS. Beatrix Q. Ashcombe"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find(" Record:        901                     Phone: (617) 555-0123"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Asked for the spring catalogue."), std::string::npos) << printed;
}

TEST(CompanyContactLine, NameTelephoneAndExtensionOrTheMissingRecord) {
  std::vector<std::uint8_t> contact(c::kFixedLength, ' ');
  bytes::set_text(contact, c::first_name, "Alden");
  bytes::set_text(contact, c::last_name, "Quarrington");
  bytes::set_text(contact, c::telephone, "2125550142");
  bytes::set_text(contact, c::extension, "12");
  EXPECT_EQ(company_contact_line(contact), "       Contact: Alden Quarrington                   (212) 555-0142       12  ");
  // A name longer than its 35 characters is cut; a free-form telephone is shown as it is stored.
  bytes::set_text(contact, c::prefix, "MRS.");
  bytes::set_text(contact, c::first_name, "Rosalind-Marie");
  bytes::set_text(contact, c::initial, "T");
  bytes::set_text(contact, c::last_name, "Quarrington-Whitcomb");
  bytes::set_text(contact, c::country, "GB");
  bytes::set_text(contact, c::telephone, "+44 20 7946 0018");
  const std::string line = company_contact_line(contact);
  EXPECT_EQ(line, "       Contact: MRS. Rosalind-Marie T. Quarrington- +44 20 7946 0018     12  ");
  EXPECT_LE(line.size(), 78u);
  EXPECT_EQ(missing_contact_line("        12"), "       Contact: Record         12 Not Found        ");
}

}  // namespace
}  // namespace records::activities
