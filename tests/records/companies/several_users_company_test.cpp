// Two users of one company database: one edits a contact of a company while the other saves the
// company with a new address. Neither user's change may be lost: a contact the first user holds is
// passed over by the update and takes the address when shown again; one rewritten under an edit
// is merged into the first user's save (message 124).
#include "records/companies/company_save.h"
#include "records/companies/contact_update.h"
#include "records/contacts/contact_save.h"
#include "tests/records/companies/company_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace companies_test {
namespace {

namespace c = records::contact_rec;
namespace k = records::company_rec;
using records::SaveOutcome;

class TwoUsers : public CompanyFixture {
 protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    store::set_user_count(2);
    put(files_.companies, company("C1", "Acme Tools", "Springfield"));
    put(files_.contacts, contact("1", "Uses", read(files_.companies, "C1"), true));
    // The second user's handles: the layer keeps one entry a path, so each is named another way.
    other_ = files_;
    ASSERT_EQ(store::open_file(other_.companies, ".\\CO\\P2.DAT", recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(other_.contacts, ".\\CO\\P1.DAT", recmgr::kOpenNormal), 0);
    settings_.user = {96, "JMS ", true};
    settings_.several_users = true;
    settings_.today = "19931105";
  }

  screen_test::ScreenTestKit kit_;
  records::CompanyFiles other_;
  records::SaveSettings settings_;
};

TEST_F(TwoUsers, AContactOnAnotherUsersScreenKeepsItsChangesAndTakesTheNewAddressWhenShown) {
  // The first user has contact 1 on the screen, locked, and changes its title.
  const std::string contact = key10("1");
  ASSERT_EQ(store::lock_record(files_.contacts, contact), 0);
  std::vector<std::uint8_t> working = read(files_.contacts, "1"), saved = working;
  bytes::set_text(working, c::title, "Chief Buyer");

  // The second user, with the company locked, gives it a new address and saves: the contact the
  // first user holds cannot be written and is passed over, and the save still succeeds.
  const std::string company = key10("C1");
  ASSERT_EQ(store::lock_record(other_.companies, company), 0);
  std::vector<std::uint8_t> co = read(other_.companies, "C1"), co_saved = co;
  bytes::set_text(co, k::address_1, "77 Harbour Lane");
  EXPECT_EQ(records::save_company(other_, co, co_saved, settings_), SaveOutcome::written);
  ASSERT_EQ(store::unlock_record(other_.companies, company), 0);
  EXPECT_EQ(bytes::text(read(other_.companies, "C1"), k::address_1), "77 Harbour Lane");
  int written = -1, skipped = -1;
  ASSERT_EQ(records::update_company_contacts(other_.contacts, other_.contact_company_key, co, &written, &skipped), 0);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(skipped, 1);

  // The first user's save stores the title.
  const records::MergeUnits units = records::merge_units(nullptr);
  records::SaveSettings mine = settings_;
  mine.units = &units;
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::written);
  ASSERT_EQ(store::unlock_record(files_.contacts, contact), 0);
  EXPECT_EQ(bytes::text(read(other_.contacts, "1"), c::title), "Chief Buyer");

  // Shown again, the contact takes the company's new address; saved, it keeps both changes.
  ASSERT_EQ(store::lock_record(files_.contacts, contact), 0);
  working = read(files_.contacts, "1");
  saved = working;
  bool changed = false;
  ASSERT_EQ(records::refresh_from_company_file(files_.companies, working, changed), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::written);
  ASSERT_EQ(store::unlock_record(files_.contacts, contact), 0);
  const auto now = read(other_.contacts, "1");
  EXPECT_EQ(bytes::text(now, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(bytes::text(now, c::title), "Chief Buyer");
}

TEST_F(TwoUsers, AContactChangedUnderAnEditMergesWithMessage124) {
  // The first user edits contact 1 without holding it (read before the second user's save); the
  // company save rewrites it, and the first user's save merges both changes field by field.
  std::vector<std::uint8_t> working = read(files_.contacts, "1"), saved = working;
  bytes::set_text(working, c::title, "Chief Buyer");
  std::vector<std::uint8_t> co = read(other_.companies, "C1"), co_saved = co;
  bytes::set_text(co, k::address_1, "77 Harbour Lane");
  EXPECT_EQ(records::save_company(other_, co, co_saved, settings_), SaveOutcome::written);

  const records::MergeUnits units = records::merge_units(nullptr);
  records::SaveSettings mine = settings_;
  mine.units = &units;
  std::string message;
  kit_.keys.push_action([&] { message = kit_.text(22, 0, 80); });
  kit_.keys.push(terminal::kEnter);  // message 124
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::merged);
  EXPECT_NE(message.find(key10("1")), std::string::npos) << message;
  EXPECT_EQ(bytes::text(working, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(records::save_contact(files_.contacts, working, saved, mine), SaveOutcome::written);
  const auto now = read(other_.contacts, "1");
  EXPECT_EQ(bytes::text(now, c::address_1), "77 Harbour Lane");
  EXPECT_EQ(bytes::text(now, c::title), "Chief Buyer");
}

}  // namespace
}  // namespace companies_test
