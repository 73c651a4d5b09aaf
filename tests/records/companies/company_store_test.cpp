// The company operations on a real company database: the save with the update of the contacts
// that use the company address, the deletion with contacts and activities, and records that do
// not hold together.
#include <algorithm>

#include "layouts/dictionary_layout.h"
#include "records/companies/activity_move.h"
#include "records/companies/company_contact.h"
#include "records/companies/company_delete.h"
#include "records/companies/company_record.h"
#include "records/companies/company_save.h"
#include "records/companies/contact_update.h"
#include "records/companies/country_check.h"
#include "tests/records/companies/company_fixture.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tools/mkinstall/dictionary_source.h"

namespace companies_test {
namespace {

namespace c = records::contact_rec;
namespace k = records::company_rec;
using records::SaveOutcome;

// Each test starts from the same small database: contacts 1, 2 and 3 belong to C1, where 1 and 3
// use its address and 2 has its own, while contact 4 uses the address of C12. The two company
// numbers begin alike, so an operation on C1 that matched just the beginning of a number would
// also reach C12 and contact 4.
class CompanyStore : public CompanyFixture {
 protected:
  void SetUp() override {
    CompanyFixture::SetUp();
    // At 96 the saves below are allowed; SaveRulesAsForContacts lowers the number to 4 to get a
    // refusal.
    settings_.user = {96, "JMS ", true};
    // A save stamps this date into the company's changed_on field, so it is fixed here for the
    // tests to compare.
    settings_.today = "19931105";
    // The companies are built before the contacts because contact() takes the record of the
    // company it belongs to.
    acme_ = company("C1", "Acme Tools", "Springfield");
    acme_twelve_ = company("C12", "Acme Twelve", "Shelbyville");
    put(files_.companies, acme_);
    put(files_.companies, acme_twelve_);
    put(files_.contacts, contact("1", "Uses", acme_, true));
    put(files_.contacts, contact("2", "Own", acme_, false));
    put(files_.contacts, contact("3", "Also", acme_, true));
    put(files_.contacts, contact("4", "Other", acme_twelve_, true));
  }
  // Shows the company as the screen does: working and saved copies of the stored record.
  void show(std::string_view number) {
    working_ = read(files_.companies, number);
    // read gives an empty vector when there is no such record. A failed ASSERT returns from show
    // alone, so the calling test would still run on after it.
    ASSERT_FALSE(working_.empty());
    saved_ = working_;
  }

  // The save draws its windows and reads its answers itself, so a test has to queue the keys
  // before the call and can look at the screen rows only after it.
  screen_test::ScreenTestKit kit_;
  records::SaveSettings settings_;
  std::vector<std::uint8_t> acme_, acme_twelve_, working_, saved_;
};

TEST_F(CompanyStore, ANewAddressReachesOnlyTheContactsThatUseIt) {
  // Whole records are kept for the later comparison, so any byte rewritten in contact 2 (own
  // address) or contact 4 (other company) would show, not just a changed address.
  const auto own_before = read(files_.contacts, "2");
  const auto other_before = read(files_.contacts, "4");
  show("C1");
  bytes::set_text(working_, k::address_1, "77 Harbour Lane");
  bytes::set_text(working_, k::country, "CA");
  EXPECT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::written);
  for (const char* n : {"1", "3"}) {
    const auto rec = read(files_.contacts, n);
    EXPECT_EQ(bytes::text(rec, c::address_1), "77 Harbour Lane") << n;
    EXPECT_EQ(bytes::text(rec, c::country), "CA") << n;
    EXPECT_EQ(bytes::text(rec, c::fax_call_type), "Y") << n;
    EXPECT_EQ(bytes::text(rec, c::company), "Acme Tools") << n;
  }
  EXPECT_EQ(read(files_.contacts, "2"), own_before);
  EXPECT_EQ(read(files_.contacts, "4"), other_before);
  const auto stored = read(files_.companies, "C1");
  EXPECT_EQ(bytes::text(stored, k::address_1), "77 Harbour Lane");
  EXPECT_EQ(bytes::text(stored, k::changed_on), "19931105");
  EXPECT_EQ(bytes::text(stored, k::fax_call_type), "Y");
  // A written save leaves the saved copy equal to the working one. Without that, the next save
  // would take the changes just stored for new ones.
  EXPECT_EQ(saved_, working_);
  // The update window is closed again.
  EXPECT_EQ(kit_.text(22, 0, 80).find("Update"), std::string::npos);
}

TEST_F(CompanyStore, ChangesOutsideTheAddressUpdateNoContact) {
  const std::vector<std::string> contacts = {"1", "2", "3", "4"};
  std::vector<std::vector<std::uint8_t>> before;
  for (const auto& n : contacts) before.push_back(read(files_.contacts, n));
  show("C1");
  // Telephone and fax are changed on the company, yet neither sets off the update, even for
  // contacts 1 and 3, which use the company's address.
  bytes::set_text(working_, k::telephone, "5559999999");
  bytes::set_text(working_, k::fax, "5558888888");
  EXPECT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::written);
  for (std::size_t i = 0; i < contacts.size(); ++i) EXPECT_EQ(read(files_.contacts, contacts[i]), before[i]) << contacts[i];
  EXPECT_EQ(bytes::text(read(files_.companies, "C1"), k::telephone), "5559999999");
}

TEST_F(CompanyStore, TheUpdateWritesOnlyContactsThatDifferAndClosesItsWindow) {
  show("C1");
  bytes::set_text(working_, k::city, "Capital City");
  ASSERT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::written);
  // The window on rows 22-23 was closed: what it covered is back.
  EXPECT_EQ(kit_.row(22), "");
  EXPECT_EQ(kit_.row(23), "");
  int written = -1;
  // This city goes into the working copy and not into the company file, which still holds Capital
  // City, as contacts 1 and 3 do. Two writes therefore show that the update compares each contact
  // with the record passed in, not with the stored company.
  bytes::set_text(working_, k::city, "Metropolis");
  ASSERT_EQ(records::update_company_contacts(files_.contacts, files_.contact_company_key, working_, &written), 0);
  EXPECT_EQ(written, 2);
  ASSERT_EQ(records::update_company_contacts(files_.contacts, files_.contact_company_key, working_, &written), 0);
  EXPECT_EQ(written, 0);  // already alike: nothing written again
}

TEST_F(CompanyStore, SaveRulesAsForContacts) {
  show("C1");
  // Working and saved copies are still identical, so the save ends here without a write; no key is
  // queued for it.
  EXPECT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::unchanged);

  // The change rule on the company's rep refuses any change at all.
  bytes::set_text(working_, k::rep, "BOB ");
  // The rep is set in both copies so that it does not count as a change itself. The telephone is
  // then the one difference, and the refusal comes from the rep BOB not being the user's own JMS.
  bytes::set_text(saved_, k::rep, "BOB ");
  bytes::set_text(working_, k::telephone, "5550000000");
  settings_.user = {4, "JMS ", true};
  kit_.keys.push(terminal::kEnter);  // message 191
  EXPECT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::refused);
  EXPECT_EQ(bytes::text(read(files_.companies, "C1"), k::telephone), "5551234567");

  // A company with no name, address or telephone is saved only when the user says so.
  settings_.user = {96, "JMS ", true};
  // This one field spans name, address and telephone, so blanking it makes the save ask its
  // question.
  bytes::set_text(working_, k::needed_block, "");
  kit_.keys.push('n');
  EXPECT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::abandoned);
  // The abandoned save left the working copy as it was, so the same save can be tried again with
  // the other answer.
  kit_.keys.push('Y');
  EXPECT_EQ(records::save_company(files_, working_, saved_, settings_), SaveOutcome::written);
  EXPECT_EQ(bytes::text(read(files_.companies, "C1"), k::name), "");
}

TEST_F(CompanyStore, DeletingACompanyTakesItsContactsAndTheirActivitiesOnly) {
  activity("1", "C1", "19930101");
  activity("2", "C1", "19930102");
  activity("2", "C1", "19930103");
  activity("4", "C12", "19930101");
  // A contact of another company whose own number sorts among the deleted ones.
  put(files_.contacts, contact("10", "Stays", acme_twelve_, false));
  // The key is the full ten characters, which keeps C1 apart from C12.
  ASSERT_EQ(records::delete_company(files_, key10("C1")), 0);
  EXPECT_TRUE(read(files_.companies, "C1").empty());
  EXPECT_FALSE(read(files_.companies, "C12").empty());
  // Contacts 1, 2 and 3 are gone. 10 stands before 4 because the keys sort as text, not by value,
  // which puts 10 between the deleted 1 and 2.
  EXPECT_EQ(numbers(files_.contacts), (std::vector<std::string>{key10("10"), key10("4")}));
  EXPECT_EQ(numbers(files_.activities), (std::vector<std::string>{key10("4")}));
}

TEST_F(CompanyStore, DeletingACompanyWithoutContactsDeletesOnlyIt) {
  put(files_.companies, company("C2", "Lonely", "Nowhere"));
  // Finding no contacts for C2 is a normal end of the deletion, not an error, so the status is
  // still 0.
  ASSERT_EQ(records::delete_company(files_, key10("C2")), 0);
  EXPECT_TRUE(read(files_.companies, "C2").empty());
  EXPECT_EQ(numbers(files_.contacts).size(), 4u);
}

TEST_F(CompanyStore, AContactShownTakesItsCompanysAddressWhenItUsesIt) {
  auto moved = read(files_.companies, "C1");
  bytes::set_text(moved, k::address_1, "5 New Place");
  // The company is written straight to its file, without save_company, so no contact has been
  // updated and contact 1 still holds the old address.
  put(files_.companies, moved);
  struct Case {
    const char* contact;
    const char* company_number;  // written into the contact first
    bool changed;
  };
  const Case cases[] = {
      {"1", "C1", true},          // uses the address: takes the new one
      {"2", "C1", false},         // keeps its own
      {"3", "NOSUCH", false},     // names no company: left as it is
      {"3", "", false},           // names none at all
  };
  for (const Case& t : cases) {
    // The contact is changed in memory and not written back, so contact 3 comes fresh from the
    // file for both of its cases.
    auto rec = read(files_.contacts, t.contact);
    bytes::set_text(rec, c::company_number, key10(t.company_number));
    if (std::string_view(t.company_number).empty()) bytes::set_text(rec, c::company_number, "");
    const auto before = rec;
    // It starts as true so that the cases expecting false pass only if the call clears it.
    bool changed = true;
    // A company number that is not on file, or is blank, still gives status 0; the caller learns
    // from changed alone that nothing was taken over.
    ASSERT_EQ(records::refresh_from_company_file(files_.companies, rec, changed), 0) << t.contact;
    EXPECT_EQ(changed, t.changed) << t.contact << " " << t.company_number;
    if (t.changed)
      EXPECT_EQ(bytes::text(rec, c::address_1), "5 New Place");
    else
      EXPECT_EQ(rec, before) << t.contact << " " << t.company_number;
  }
}

TEST_F(CompanyStore, MovingAContactMovesEveryActivityOfItsOnly) {
  activity("1", "C1", "19930101");
  activity("1", "C1", "19930102");
  activity("12", "C1", "19930101");  // another contact whose number begins alike
  int moved = -1;
  ASSERT_EQ(records::move_contact_activities(files_.activities, key10("1"), key10("C12"), &moved), 0);
  EXPECT_EQ(moved, 2);
  std::vector<std::string> owners;
  std::vector<std::uint8_t> rec(4807);
  ASSERT_EQ(store::start_read(files_.activities, records::company_link::kActivityCompanyKey, key10("C12")), 0);
  // Reading forward would run on into the next company's activities, so the company in each record
  // ends the loop.
  while (store::read_forward(files_.activities, 0, rec) == 0 &&
         bytes::raw_text(rec, records::activity_rec::company) == key10("C12"))
    owners.emplace_back(bytes::raw_text(rec, {2, 10}));
  EXPECT_EQ(owners, (std::vector<std::string>{key10("1"), key10("1")}));
  // Moving to the company it already has rewrites nothing.
  ASSERT_EQ(records::move_contact_activities(files_.activities, key10("12"), key10("C1"), &moved), 0);
  EXPECT_EQ(moved, 0);
}

TEST_F(CompanyStore, TheCompanyDictionaryIsReadAndAFieldCountPastItsRecordIsRefused) {
  std::vector<mkinstall::Record> demo;
  ASSERT_EQ(mkinstall::read_record_file("DEMO\\DDB.SYS", demo), "");
  const auto contact_dictionary = std::find_if(demo.begin(), demo.end(), [](const mkinstall::Record& r) {
    return r.key.starts_with(screen::dictionary_rec::kContactKey);
  });
  ASSERT_NE(contact_dictionary, demo.end());
  mkinstall::Record good = *contact_dictionary;
  const std::string key(screen::dictionary_rec::kCompanyKey);
  // The key stands in the record's bytes behind the two-byte length word and again in the key
  // member, so both are changed to turn the contact dictionary into a company one.
  std::copy(key.begin(), key.end(), good.bytes.begin() + 2);
  good.key = key;
  mkinstall::Record bad = good;
  bytes::put_u16(bad.bytes, screen::dictionary_rec::kFieldCount, 199);  // room for far fewer
  // The cast gives both pairs the same type, which a braced list in a range-based for needs.
  for (const auto& [record, status] :
       {std::pair{good, std::int16_t{0}}, std::pair{bad, screen::kDictionaryPastRecord}}) {
    ASSERT_EQ(mkinstall::write_record_file("CO\\DCB.SYS", mkinstall::dictionary_file_shape(), {record}), "");
    int file = 0;
    ASSERT_EQ(store::open_file(file, "CO\\DCB.SYS", recmgr::kOpenNormal), 0);
    // A new dictionary for each pass means the count of 0 after the refused record is not left
    // over from the good one.
    screen::Dictionary dictionary;
    EXPECT_EQ(records::read_company_dictionary(file, dictionary), status);
    if (status == 0)
      EXPECT_GT(dictionary.field_count(), 0);
    else
      EXPECT_EQ(dictionary.field_count(), 0);
    // The file is closed before the next pass writes it anew under the same name.
    ASSERT_EQ(store::close_file(file), 0);
  }
}

TEST_F(CompanyStore, OnlyACountryCodeOfTheCountryTableIsTaken) {
  int codes = 0;
  ASSERT_EQ(store::open_file(codes, "DEMO\\P3.DAT", recmgr::kOpenNormal), 0);
  struct Case {
    const char* code;
    bool known;
  };
  // Two blanks count as known, so a country may be left empty. "U " is refused although US begins
  // with it, because the whole code has to match.
  for (const Case& t : {Case{"US", true}, Case{"CA", true}, Case{"  ", true}, Case{"ZZ", false}, Case{"U ", false}}) {
    // Starting from the opposite of the expected answer proves that the call sets the result in
    // every case.
    bool known = !t.known;
    ASSERT_EQ(records::country_code_known(codes, t.code, known), 0) << t.code;
    EXPECT_EQ(known, t.known) << "[" << t.code << "]";
  }
}

TEST(CompanyContact, ANewContactStartsWithTheCompanysBlockRepFaxCountryAndNumber) {
  std::vector<std::uint8_t> co(k::kMaxLength, 0);
  // Blanks start at byte 2, behind the length word, which the next line sets to the fixed length.
  std::fill(co.begin() + 2, co.begin() + k::kFixedLength, ' ');
  bytes::put_u16(co, 0, k::kFixedLength);
  bytes::set_text(co, k::number, "        C7");
  bytes::set_text(co, k::name, "Acme Tools");
  bytes::set_text(co, k::city, "Springfield");
  bytes::set_text(co, k::telephone, "5551234567");
  bytes::set_text(co, k::rep, "JMSA");
  bytes::set_text(co, k::country, "CA");
  bytes::set_text(co, k::fax, "5557654321");
  std::vector<std::uint8_t> rec(c::kMaxLength, 0);
  std::fill(rec.begin() + 2, rec.begin() + c::kFixedLength, ' ');
  bytes::put_u16(rec, 0, c::kFixedLength);
  bytes::set_text(rec, c::number, "       101");
  bytes::set_text(rec, c::extension, "22");  // beyond the company's block: kept
  records::start_company_contact(rec, co);
  // The company's data is copied in without touching the contact's own number; the company's
  // number goes into company_number instead. raw_text keeps the leading blanks, so the alignment
  // is compared too.
  EXPECT_EQ(bytes::raw_text(rec, c::number), "       101");
  EXPECT_EQ(bytes::text(rec, c::company), "Acme Tools");
  EXPECT_EQ(bytes::text(rec, c::city), "Springfield");
  EXPECT_EQ(bytes::text(rec, c::telephone), "5551234567");
  EXPECT_EQ(bytes::text(rec, c::extension), "22");
  EXPECT_EQ(bytes::text(rec, c::rep), "JMSA");
  EXPECT_EQ(bytes::text(rec, c::country), "CA");
  EXPECT_EQ(bytes::text(rec, c::fax), "5557654321");
  EXPECT_EQ(bytes::raw_text(rec, c::company_number), "        C7");
  // The second pass has to replace the Y of the first, not just fill a blank field.
  for (const bool uses : {true, false}) {
    records::set_uses_company_address(rec, uses);
    EXPECT_EQ(bytes::text(rec, c::uses_company_address), uses ? "Y" : "N");
  }
}

TEST(CompanyRecord, AShortOrOverlongRecordIsMadeWhole) {
  struct Case {
    std::uint16_t length;
    bool mended;
    std::uint16_t after;
  };
  // Lengths 0 and 40 are below the fixed part and are raised to 244. 244 itself and 600 are in
  // range and stay, and 6000 is cut to 5290.
  const Case cases[] = {{0, true, 244}, {40, true, 244}, {244, false, 244}, {600, false, 600}, {6000, true, 5290}};
  for (const Case& t : cases) {
    // The buffer begins as NULs, so blanks found past the record's length must have been written
    // by the call.
    std::vector<std::uint8_t> rec(k::kMaxLength, 0);
    bytes::set_text(rec, k::number, "        C1");
    bytes::set_text(rec, k::name, "Short Co");
    bytes::put_u16(rec, 0, t.length);
    EXPECT_EQ(records::make_company_whole(rec), t.mended) << t.length;
    EXPECT_EQ(bytes::record_length_word(rec), t.after) << t.length;
    if (t.length < k::kFixedLength) {
      // Everything of the fixed part past the record's own bytes is blank, never NUL.
      const std::size_t from = std::max<std::size_t>(t.length, k::number.offset);
      EXPECT_TRUE(std::all_of(rec.begin() + static_cast<std::ptrdiff_t>(from), rec.begin() + k::kFixedLength,
                              [](std::uint8_t b) { return b == ' '; }))
          << t.length;
    }
  }
}

}  // namespace
}  // namespace companies_test
