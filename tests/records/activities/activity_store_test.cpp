// The activities of a contact in P4.DAT of a demo installation: saving, sequences, deleting and
// the summary recomputed from the file.
#include "records/activities/activity_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "tests/records/contacts/contact_fixture.h"

namespace records::activities {
namespace {

namespace a = activity_rec;
namespace c = contact_rec;

// Today is handed to the calls as a fixed date, so the choice of a follow-up does not depend on
// the day the tests run.
constexpr const char* kToday = "20261224";
constexpr const char* kNumber = "TEST000001";

// Holds the contact as a record in memory. Saving, deleting and recomputing change its summary
// fields in place, and the tests read them there without going back to the contact file.
class ActivityStoreTest : public contacts_test::InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    open_files();
    contact_ = blank_contact(kNumber);
    // Set on the contact only. A saved activity is expected to carry it too, although fresh()
    // leaves the activity's company blank.
    bytes::set_text(contact_, c::company_number, "CO00000042");
  }

  Activity fresh(std::string_view date, std::string_view code, std::string_view first_line = "") {
    Activity act = blank_activity();
    bytes::set_text(act.bytes(), a::contact, kNumber);
    bytes::set_text(act.bytes(), a::date, date);
    bytes::set_text(act.bytes(), a::code, code);
    act.comment[0] = comment_line(first_line);
    return act;
  }

  // Takes the activity by reference because saving writes back into it: the sequence it was given
  // can be read from the head afterwards. The last flag stands for permission, and with false the
  // save answers kNotAllowed.
  SaveResult save(Activity& act, bool is_new = true) {
    return save_activity({activities_, contact_, kToday, is_new, true}, act);
  }

  // Gives each activity as "date/sequence" in the order read, so a test can check the order and
  // the sequences in one comparison.
  std::vector<std::string> keys(bool newest_first) {
    std::vector<std::string> out;
    EXPECT_EQ(read_contact_activities(activities_, kNumber, newest_first,
                                      [&](const Activity& act) {
                                        out.push_back(std::string(bytes::text(act.bytes(), a::date)) + "/" +
                                                      std::to_string(act.head[a::kSequence]));
                                        return true;
                                      }),
              0);
    return out;
  }

  std::vector<std::uint8_t> contact_;
};

TEST_F(ActivityStoreTest, TwoOnOneDayGetSequencesZeroAndOneAndBothRead) {
  Activity first = fresh("20261224", "CAL", "first call");
  Activity second = fresh("20261224", "MTG");
  Activity older = fresh("20261201", "SAL");
  ASSERT_EQ(save(first).outcome, SaveOutcome::kWritten);
  ASSERT_EQ(save(second).outcome, SaveOutcome::kWritten);
  // The oldest activity is saved last, so that the order of saving differs from the order of the
  // keys.
  ASSERT_EQ(save(older).outcome, SaveOutcome::kWritten);
  EXPECT_EQ(first.head[a::kSequence], 0);
  EXPECT_EQ(second.head[a::kSequence], 1);
  EXPECT_EQ(keys(false), (std::vector<std::string>{"20261201/0", "20261224/0", "20261224/1"}));
  EXPECT_EQ(keys(true), (std::vector<std::string>{"20261224/1", "20261224/0", "20261201/0"}));

  Activity back;
  ASSERT_EQ(read_activity(activities_, activity_key(kNumber, "20261224", 0), back), 0);
  EXPECT_EQ(bytes::trimmed(back.comment[0]), "first call");
  EXPECT_EQ(bytes::text(back.bytes(), a::company), "CO00000042");
  // Sequence 2 was never given out on that day, and the read answers with status 4 for a key that
  // is not there.
  EXPECT_EQ(read_activity(activities_, activity_key(kNumber, "20261224", 2), back), 4);

  // The contact's summary follows each save.
  EXPECT_EQ(bytes::text(contact_, c::first_activity), "20261201");
  // The last save was the activity of 20261201, yet the last date and code stay those of
  // 20261224/1. The summary goes by key order and not by the time of saving.
  EXPECT_EQ(bytes::text(contact_, c::last_activity), "20261224");
  EXPECT_EQ(bytes::text(contact_, c::last_activity_code), "MTG");
}

TEST_F(ActivityStoreTest, WhatIsNotWritten) {
  Activity empty = fresh("20261224", "");
  empty.comment[1] = comment_line("a second line alone counts for nothing");
  EXPECT_EQ(save(empty).outcome, SaveOutcome::kNothing);
  // Text on the first line makes the activity worth saving, so it gets past the kNothing case and
  // is stopped for its blank code.
  Activity no_code = fresh("20261224", "", "text but no code");
  EXPECT_EQ(save(no_code).outcome, SaveOutcome::kNeedsCode);
  Activity refused = fresh("20261224", "CAL");
  EXPECT_EQ(save_activity({activities_, contact_, kToday, false, false}, refused).outcome, SaveOutcome::kNotAllowed);
  // None of the three refusals may leave a trace, neither a record in the file nor a date in the
  // contact.
  EXPECT_TRUE(keys(false).empty());
  EXPECT_EQ(bytes::text(contact_, c::last_activity), "");

  Activity act = fresh("20261224", "CAL", "stored");
  ASSERT_EQ(save(act).outcome, SaveOutcome::kWritten);
  // Saved again as an existing activity without a change, it is not written. A change in any
  // comment line, here the fourth, is enough for a write, and it replaces the record under the
  // same key, so one key remains.
  EXPECT_EQ(save(act, false).outcome, SaveOutcome::kUnchanged);
  act.comment[3] = comment_line("changed");
  EXPECT_EQ(save(act, false).outcome, SaveOutcome::kWritten);
  EXPECT_EQ(keys(false).size(), 1u);
}

TEST_F(ActivityStoreTest, TakenSequence255RefusesANewActivityAndOverwritesNothing) {
  Activity last = fresh("20261224", "CAL", "the day's 256th");
  // A preset sequence is kept if it is free, so the end of the range is reached without saving 256
  // activities.
  last.head[a::kSequence] = 255;
  ASSERT_EQ(save(last).outcome, SaveOutcome::kWritten);
  ASSERT_EQ(last.head[a::kSequence], 255);
  Activity more = fresh("20261224", "MTG", "one too many");
  // Starts at the same taken sequence. The sequence is one byte, so there is no higher one to try,
  // and going round to 0 is not accepted: the save fails with its own status.
  more.head[a::kSequence] = 255;
  const SaveResult r = save(more);
  EXPECT_EQ(r.outcome, SaveOutcome::kFailed);
  EXPECT_EQ(r.status, kNoFreeSequence);
  Activity back;
  ASSERT_EQ(read_activity(activities_, activity_key(kNumber, "20261224", 255), back), 0);
  EXPECT_EQ(bytes::trimmed(back.comment[0]), "the day's 256th");
}

TEST_F(ActivityStoreTest, DeletingTheLatestClearsItAndClosingRecomputes) {
  Activity older = fresh("20261201", "SAL");
  Activity latest = fresh("20261220", "CAL");
  bytes::set_text(older.bytes(), a::follow_up_date, "20270110");
  bytes::set_text(older.bytes(), a::follow_up_code, "FOL");
  ASSERT_EQ(save(older).outcome, SaveOutcome::kWritten);
  ASSERT_EQ(save(latest).outcome, SaveOutcome::kWritten);
  ASSERT_EQ(bytes::text(contact_, c::last_activity), "20261220");

  ASSERT_EQ(delete_activity(activities_, contact_, latest), 0);
  // Deleting only blanks the last date and its code and leaves the first date alone. The older
  // activity does not move up until the summary is recomputed.
  EXPECT_EQ(bytes::text(contact_, c::last_activity), "");
  EXPECT_EQ(bytes::text(contact_, c::last_activity_code), "");
  EXPECT_EQ(bytes::text(contact_, c::first_activity), "20261201");

  // Rule 0 looks for the earliest follow-up after today, and with today 20261224 the one of
  // 20270110 qualifies.
  ASSERT_EQ(recompute_summary(activities_, contact_, 0, kToday, {}), 0);
  EXPECT_EQ(bytes::text(contact_, c::last_activity), "20261201");
  EXPECT_EQ(bytes::text(contact_, c::last_activity_code), "SAL");
  // Date and code lie side by side, 8 and 3 bytes, and are read as one field of 11 from the offset
  // of the date.
  EXPECT_EQ(bytes::raw_text(contact_, {c::follow_up_date.offset, 11}), "20270110FOL");
}

TEST_F(ActivityStoreTest, RuleSevenNeverScansTheFile) {
  Activity act = fresh("20261201", "SAL");
  bytes::set_text(act.bytes(), a::follow_up_date, "20270110");
  bytes::set_text(act.bytes(), a::follow_up_code, "FOL");
  ASSERT_EQ(save(act).outcome, SaveOutcome::kWritten);
  // Puts values into the contact that the file contradicts. A scan would replace them with
  // 20270110FOL and 20261201, so finding them unchanged shows that no result of a scan was
  // applied.
  bytes::set_text(contact_, {c::follow_up_date.offset, 11}, "20260505OLD");
  bytes::set_text(contact_, c::last_activity, "20200101");
  ASSERT_EQ(recompute_summary(activities_, contact_, kNoScanRule, kToday, {}), 0);
  EXPECT_EQ(bytes::raw_text(contact_, {c::follow_up_date.offset, 11}), "20260505OLD");
  EXPECT_EQ(bytes::text(contact_, c::last_activity), "20200101");
}

}  // namespace
}  // namespace records::activities
