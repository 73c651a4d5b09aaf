// The contact operations on a real database: issuing numbers, saving with the change check and
// the merge of another user's changes, deleting with the activities.
#include <algorithm>

#include "records/contacts/contact_delete.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/record_number.h"
#include "screen/output/messages.h"
#include "tests/records/contacts/contact_fixture.h"
#include "tests/screen/output/screen_test_kit.h"

namespace contacts_test {
namespace {

namespace c = records::contact_rec;
using records::SaveOutcome;

// A save works on two copies of a contact: saved_ is the record as it was last read or stored,
// working_ the one the user edits. The tests change working_ and leave saved_ alone, and the
// difference between them tells save_contact what the user did.
class ContactStore : public InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    open_files();
    settings_.user = {96, "JMS ", true};
    settings_.today = "19930215";
    // The settings hold a pointer to the units, not a copy, so the units are a member too and live
    // as long as the settings do.
    settings_.units = &units_;
  }
  // Reads a contact into working and saved, as the screen shows it.
  void show(std::string_view number) {
    working_ = stored(number);
    saved_ = working_;
  }
  std::string field(const std::vector<std::uint8_t>& rec, bytes::Field f) { return std::string(bytes::text(rec, f)); }

  screen_test::ScreenTestKit kit_;
  records::MergeUnits units_ = records::merge_units(nullptr);
  records::SaveSettings settings_;
  std::vector<std::uint8_t> working_, saved_;
};

TEST_F(ContactStore, ANewNumberPassesOverCountersWhoseContactExists) {
  // The demo's numbering record stands at its last sample contact, 200; 201 was added by hand.
  auto by_hand = blank_contact("       201");
  write_contact(by_hand);
  // Both files are needed to issue a number: the counter is kept in the volume file, and the
  // contacts file tells whether a number is already in use. Here the counter goes from 200 to 201,
  // finds that contact on file and goes on to 202.
  records::NumberingFiles files{volume_, contacts_, "DEMO", ""};
  std::string number;
  ASSERT_EQ(records::issue_record_number(files, "", number), 0);
  EXPECT_EQ(number, "       202");
  // The letters at the start are kept as the prefix and the 7 after them is dropped, so the result
  // is "ab", five blanks and 203. When nothing is typed, the default prefix set below takes that
  // place.
  ASSERT_EQ(records::issue_record_number(files, "ab 7", number), 0);
  EXPECT_EQ(number, "ab     203");
  files.default_prefix = "Z  ";
  ASSERT_EQ(records::issue_record_number(files, "", number), 0);
  EXPECT_EQ(number, "Z      204");
}

TEST_F(ContactStore, AnUnchangedRecordIsNotWritten) {
  show("         1");
  const std::string changed_on = field(working_, c::changed_on);
  // The stored date must differ from today's for the test to mean anything: if it were already
  // 19930215, a record written by mistake would look the same as one left alone.
  ASSERT_NE(changed_on, "19930215");
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::unchanged);
  EXPECT_EQ(field(stored("         1"), c::changed_on), changed_on);
  EXPECT_EQ(kit_.keys.reads(), 0);  // nothing was asked
}

TEST_F(ContactStore, AChangedRecordIsWrittenWithTodayAndTheFaxCallType) {
  show("         1");
  bytes::set_text(working_, c::city, "Lowmoor");
  bytes::set_text(working_, c::fax_call_type, "3");
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::written);
  const auto now = stored("         1");
  EXPECT_EQ(field(now, c::city), "Lowmoor");
  EXPECT_EQ(field(now, c::changed_on), "19930215");
  // The fax call type is stored as a flag: the 3 set above comes back as "Y".
  EXPECT_EQ(field(now, c::fax_call_type), "Y");
  // After a write, saved_ holds the stored record, change date included. The next save compares
  // with it, and an old copy would make the user's own save look like someone else's change.
  EXPECT_TRUE(records::same_record(saved_, now));
}

TEST_F(ContactStore, TheChangeRuleRefusesWithMessage191ButLetsTheActivitySummaryThrough) {
  auto rec = stored("         1");
  // The contact is given to another rep first, so that neither the access level nor an own rep
  // code lets the user change it. show() comes after this, so both copies already have the new
  // rep.
  bytes::set_text(rec, c::rep, "XYZ");
  write_contact(rec);
  settings_.user = {0, "JMS ", true};  // level 0 never changes a record
  show("         1");
  // The activity summary is the activities' own: a change there alone is written.
  bytes::set_text(working_, c::last_activity_code, "ZZZ");
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::written);
  EXPECT_EQ(field(stored("         1"), c::last_activity_code), "ZZZ");

  bytes::set_text(working_, c::city, "Elsewhere");
  // The refusal is a message that waits for a key, so the Enter is queued before the call. The
  // count of one read below shows that the earlier, permitted save asked nothing.
  kit_.keys.push(terminal::kEnter);
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::refused);
  EXPECT_EQ(kit_.keys.reads(), 1);
  EXPECT_NE(field(stored("         1"), c::city), "Elsewhere");
}

TEST_F(ContactStore, AContactWithoutNameOrAddressNeedsAYes) {
  auto rec = blank_contact("      9000");
  bytes::set_text(rec, c::first_name, "Tom");
  std::vector<std::uint8_t> saved(c::kMaxLength, 0);
  // The contact has not been stored yet, so there is no earlier record to compare with. Its fields
  // are marked as changed against the empty one, so that the save doesn't take it for an unchanged
  // record.
  records::mark_all_changed(rec, saved);
  kit_.keys.push('n');
  EXPECT_EQ(records::save_contact(contacts_, rec, saved, settings_), SaveOutcome::abandoned);
  // Status 4 means that no record has this key: the "n" left nothing behind. The same record can
  // then be saved again, and a capital "Y" is accepted as well.
  EXPECT_EQ(store::read_record(contacts_, "      9000"), 4);
  kit_.keys.push('Y');
  EXPECT_EQ(records::save_contact(contacts_, rec, saved, settings_), SaveOutcome::written);
  EXPECT_EQ(field(stored("      9000"), c::first_name), "Tom");
}

TEST_F(ContactStore, NoPersonNameBlanksTheWholeNameBlock) {
  show("         1");
  bytes::set_text(working_, c::first_name, "");
  bytes::set_text(working_, c::initial, "");
  bytes::set_text(working_, c::last_name, "");
  // The prefix has to be filled beforehand, or finding it blank afterwards would prove nothing. It
  // is not touched here: the save clears it because the first name, the initial and the last name
  // are all empty.
  ASSERT_NE(field(working_, c::prefix), "");
  ASSERT_NE(field(working_, c::company), "");
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::written);
  EXPECT_EQ(field(stored("         1"), c::prefix), "");
}

// Another user's handle on the same file, changing the stored record between this user's read
// and save.
class TwoHandles : public ContactStore {
 protected:
  void SetUp() override {
    ContactStore::SetUp();
    // The user count is set before the second handle is opened, and several_users tells the save
    // to look for changes made by others.
    store::set_user_count(2);
    settings_.several_users = true;
    // A second open of the same file: the layer keeps one entry a path, so it is named another way.
    ASSERT_EQ(store::open_file(other_, ".\\DEMO\\P1.DAT", recmgr::kOpenNormal), 0);
  }
  // Takes the steps another user's save would take: lock, read, change one field, write, unlock.
  // The lock is released before the helper returns, so the save under test meets a changed record
  // and not a locked one.
  void other_user_sets(std::string_view number, bytes::Field f, std::string_view value) {
    std::vector<std::uint8_t> rec(c::kMaxLength, 0);
    const std::string key = key10(number);
    ASSERT_EQ(store::lock_record(other_, key), 0);
    ASSERT_EQ(store::read_record(other_, key, rec), 0);
    bytes::set_text(rec, f, value);
    ASSERT_EQ(store::write_record(other_, key, std::span<const std::uint8_t>(rec.data(), bytes::record_length_word(rec))), 0);
    ASSERT_EQ(store::unlock_record(other_, key), 0);
  }
  int other_ = 0;
};

TEST_F(TwoHandles, ChangesToDifferentFieldsAreMergedAndBothStoredOnTheSecondSave) {
  show("         2");
  other_user_sets("         2", c::city, "Farhaven");
  bytes::set_text(working_, c::title, "Chief Buyer");
  std::string message;
  kit_.keys.push_action([&] { message = kit_.text(22, 0, 80); });
  kit_.keys.push(terminal::kEnter);  // message 124
  // Three records are compared: the one first read, the one stored now and the one being edited.
  // The city differs in the stored one and the title in the edited one, so each change can be
  // kept. The result goes into working_ only, for the user to look at before saving again.
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::merged);
  EXPECT_NE(message.find("         2"), std::string::npos) << message;
  EXPECT_EQ(field(working_, c::city), "Farhaven");
  EXPECT_EQ(field(working_, c::title), "Chief Buyer");
  EXPECT_NE(field(stored("         2"), c::title), "Chief Buyer");  // nothing written yet

  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::written);
  const auto now = stored("         2");
  EXPECT_EQ(field(now, c::city), "Farhaven");
  EXPECT_EQ(field(now, c::title), "Chief Buyer");
}

TEST_F(TwoHandles, BothChangingOneFieldKeepsTheOtherUsersWholeValue) {
  show("         3");
  bytes::set_text(working_, c::last_name, "Smith");
  // The starting value is set in both copies and stored, so that all three records agree on Smith.
  // Then one user makes it Jones and the other Smyth; the stored Jones wins as a whole, with no
  // letters of the two mixed.
  bytes::set_text(saved_, c::last_name, "Smith");
  write_contact(saved_);
  other_user_sets("         3", c::last_name, "Jones");
  bytes::set_text(working_, c::last_name, "Smyth");
  kit_.keys.push(terminal::kEnter);
  EXPECT_EQ(records::save_contact(contacts_, working_, saved_, settings_), SaveOutcome::merged);
  EXPECT_EQ(field(working_, c::last_name), "Jones");
}

TEST_F(ContactStore, DeletingRemovesEveryActivityOfTheContactAndNoneOfAnother) {
  // With left-justified numbers "A1" is the start of "A12": the number is compared whole.
  for (const char* n : {"A1", "A12", "B"}) {
    auto rec = blank_contact(n);
    bytes::set_text(rec, c::last_name, "Test");
    write_contact(rec);
  }
  // Two of these activities share their date and differ in the last argument alone, so the
  // deletion must go on past the first activity of a day.
  write_activity("A1", "19930101");
  write_activity("A1", "19930101", 1);
  write_activity("A1", "19930301");
  write_activity("A12", "19930101");
  write_activity("B", "19920101");
  ASSERT_EQ(records::delete_contact(contacts_, activities_, key10("A1")), 0);
  EXPECT_EQ(store::read_record(contacts_, key10("A1")), 4);
  EXPECT_EQ(store::read_record(contacts_, key10("A12")), 0);
  auto owners = activity_owners();
  EXPECT_EQ(std::count(owners.begin(), owners.end(), key10("A1")), 0);
  EXPECT_EQ(std::count(owners.begin(), owners.end(), key10("A12")), 1);
  EXPECT_EQ(std::count(owners.begin(), owners.end(), key10("B")), 1);
  // A contact without activities is deleted all the same.
  ASSERT_EQ(records::delete_contact(contacts_, activities_, key10("B")), 0);
  ASSERT_EQ(records::delete_contact(contacts_, activities_, key10("A12")), 0);
  // The list was taken before these two deletions. Contacts B and A12 had one activity each, so
  // exactly two fewer are left, and the demo's own activities are all still there.
  EXPECT_EQ(activity_owners().size(), owners.size() - 2);
}

}  // namespace
}  // namespace contacts_test
