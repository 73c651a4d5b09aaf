// The listing's lines in its work file, from a demo installation's P4.DAT.
#include "records/activities/activity_listing.h"

#include <gtest/gtest.h>

#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/activities/activity_store.h"
#include "tests/records/contacts/contact_fixture.h"

namespace records::activities {
namespace {

namespace a = activity_rec;
namespace c = contact_rec;

// The installation's P4.DAT already holds activities of other contacts. The exact line counts
// below hold because a listing keeps to one contact number and the tests add their activities
// under this one.
constexpr const char* kNumber = "TEST000001";

// Stands in for the code tables. An unknown code gives an empty name, which leaves its column
// blank, as for XYZ; the representative's name is longer than its column, so that the cut shows.
std::string names(char table, std::string_view code) {
  if (table == kActivityTable && code == "CAL") return "Telephone call";
  if (table == kRepTable && code == "JS") return "Jane Smithfield-Carrington";
  return {};
}

class ListingTest : public contacts_test::InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    open_files();
    contact_ = blank_contact(kNumber);
  }

  // Saves one activity for kNumber through save_activity. Dates are YYYYMMDD, and an empty one is
  // listed as "  /  /    ". Two calls with the same date give two activities, told apart by their
  // sequence number.
  void add(std::string_view date, std::string_view code, std::vector<std::string> comment = {},
           std::string_view due = "", std::string_view completed = "", double amount = 0) {
    Activity act = blank_activity();
    bytes::set_text(act.bytes(), a::contact, kNumber);
    bytes::set_text(act.bytes(), a::date, date);
    bytes::set_text(act.bytes(), a::code, code);
    bytes::set_text(act.bytes(), a::follow_up_date, due);
    bytes::set_text(act.bytes(), a::rep, "JS");
    bytes::set_text(act.bytes(), a::completed_on, completed);
    bytes::put_f64(act.bytes(), a::kAmount, amount);
    for (std::size_t i = 0; i < comment.size(); ++i) act.comment[i] = comment_line(comment[i]);
    ASSERT_EQ(save_activity({activities_, contact_, "20261224", true, true}, act).outcome, SaveOutcome::kWritten);
  }

  // Runs a whole listing into a new work file and reads it back. Each result is the entry's kind
  // character followed by its text, so positions in these strings are one higher than in the
  // listed line.
  std::vector<std::string> lines(ListingOptions options, std::string_view number = kNumber) {
    ListingWorkFile work;
    EXPECT_TRUE(work.create());
    ActivityListing listing(activities_, std::string(number), options, names, work);
    EXPECT_EQ(listing.fill_all(), 0);
    std::vector<std::string> out;
    ListingEntry e;
    for (std::size_t i = 0; i < work.size(); ++i) {
      EXPECT_TRUE(work.read(i, e));
      out.push_back(std::string(1, static_cast<char>(e.kind)) + e.text);
    }
    return out;
  }

  std::vector<std::uint8_t> contact_;
};

// Stored oldest first, to show that the listing turns the order round. The empty second comment
// line is dropped, the separator stands between activities but not after the last, and 1e8 is
// listed as 0.00 while 1234.5 keeps its value.
TEST_F(ListingTest, LongFormLinesNewestFirst) {
  add("20261201", "CAL", {"First line", "", "third"}, "20261210", "20261211", 1234.5);
  add("20261224", "XYZ", {}, "", "", 1e8);
  const std::string sep(78, static_cast<char>(196));
  const std::vector<std::string> expected{
      "0      Activity: 12/24/2026 Code: XYZ                    Amount:          0.00",
      "1  Follow-up On:   /  /     Code:                        Rep: JS  Jane Smithfie",
      "2  Completed On:   /  /     Completed By:",
      "4" + sep,
      "0      Activity: 12/01/2026 Code: CAL Telephone call     Amount:      1,234.50",
      "1  Follow-up On: 12/10/2026 Code:                        Rep: JS  Jane Smithfie",
      "2  Completed On: 12/11/2026 Completed By:",
      "3First line",
      "3third",
      "5 End of Activity Listing",
  };
  EXPECT_EQ(lines({}), expected);
}

TEST_F(ListingTest, FormsOrderFilterAndPrivacy) {
  add("20261224", "CAL", {"comment"}, "20270101");
  add("20261224", "MTG", {}, "20270102", "20261224");  // same day: sequence 1, completed
  add("20261101", "PRI", {"secret"});
  // Kind and first date characters of every activity line, in listing order.
  auto activities = [&](ListingOptions o) {
    // Position 34 is the activity code: the kind character, 15 characters of label, a space and
    // the ten of the date, then " Code: ".
    std::string seen;
    for (const auto& l : lines(o))
      if (l[0] == '0') seen += l.substr(34, 3) + " ";
    return seen;
  };
  // On the same day the higher sequence comes first here, so MTG precedes CAL; the oldest-first
  // order below reverses that too.
  EXPECT_EQ(activities({ListingForm::kLong, false, "", true}), "MTG CAL PRI ");
  EXPECT_EQ(activities({ListingForm::kLong, true, "", true}), "PRI CAL MTG ");
  EXPECT_EQ(activities({ListingForm::kLong, true, "", false}), "CAL MTG ");
  EXPECT_EQ(activities({ListingForm::kLong, true, "C", true}), "CAL ");
  // MTG has a follow-up date but is completed, and PRI has no follow-up date, which leaves CAL.
  EXPECT_EQ(activities({ListingForm::kFollowUps, true, "", true}), "CAL ");
  // The short form has no comment lines.
  for (const auto& l : lines({ListingForm::kShort, true, "", true})) EXPECT_NE(l[0], '3') << l;
  // Three activities of three lines, two separators and the end line: 12.
  EXPECT_EQ(lines({ListingForm::kShort, true, "", true}).size(), 3u * 3 + 2 + 1);
}

TEST_F(ListingTest, BatchesGoOnWhereTheLastStopped) {
  // The date is built with a single digit for the day, so the loop cannot go past 9.
  for (int day = 1; day <= 9; ++day) add("2026120" + std::to_string(day), "CAL", {"a", "b"});
  ListingWorkFile work;
  ASSERT_TRUE(work.create());
  ActivityListing listing(activities_, kNumber, {}, names, work);
  ASSERT_EQ(listing.fill_to(kBatchLines), 0);
  EXPECT_FALSE(listing.complete());
  EXPECT_GE(work.size(), kBatchLines);
  // An activity adds five lines here, six with its separator. A batch that ends with the activity
  // reaching kBatchLines therefore runs over by five at most.
  EXPECT_LT(work.size(), kBatchLines + 6);
  // Reads in between move the file's place; the next batch must not care.
  Activity other;
  // The 9th is the newest activity and already listed. A listing that went on from the file's
  // current place would repeat the days after it.
  ASSERT_EQ(read_activity(activities_, activity_key(kNumber, "20261209", 0), other), 0);
  ASSERT_EQ(listing.fill_all(), 0);
  EXPECT_TRUE(listing.complete());
  EXPECT_EQ(listing.activities_listed(), 9u);
  // Nine activities of three fixed and two comment lines, eight separators and the end line: 54,
  // with nothing lost or doubled where the batches meet.
  EXPECT_EQ(work.size(), 9u * 5 + 8 + 1);
}

TEST_F(ListingTest, ListingsLongerThanOneWriteKeepEveryLineInOrder) {
  // Full comments on 12 activities: over 69,000 bytes of entries, more than the listing gathers
  // before it writes.
  const int days = 12;
  auto day_text = [](int day) { return std::string(day < 10 ? "0" : "") + std::to_string(day); };
  for (int day = 1; day <= days; ++day) {
    std::vector<std::string> comment;
    // The text names its day and line, so a line lost, repeated or moved between two writes shows
    // up in the comparison.
    for (std::size_t n = 1; n <= a::kCommentLines; ++n)
      comment.push_back("Day " + std::to_string(day) + " line " + std::to_string(n));
    add("202612" + day_text(day), "CAL", comment);
  }
  const std::vector<std::string> got = lines({});
  // Checked with ASSERT because the walk below indexes got without looking at its size.
  ASSERT_EQ(got.size(), days * (3 + a::kCommentLines) + (days - 1) + 1);
  std::size_t at = 0;
  for (int day = days; day >= 1; --day) {
    // The newest day opens the listing, so it has no separator before it.
    if (day < days) EXPECT_EQ(got[at++][0], '4') << day;
    EXPECT_EQ(got[at].substr(0, 27), "0      Activity: 12/" + day_text(day) + "/2026") << day;
    at += 3;
    for (std::size_t n = 1; n <= a::kCommentLines; ++n)
      EXPECT_EQ(got[at++], "3Day " + std::to_string(day) + " line " + std::to_string(n));
  }
  EXPECT_EQ(got[at], "5 End of Activity Listing");
}

TEST_F(ListingTest, DemoActivitiesList) {
  // The demo's first contact with activities: its activity lines are all there.
  std::vector<std::uint8_t> rec(5000);
  // Status 4 is expected: no record has this key, yet the read still sets the place from which
  // read_forward takes the first activity.
  ASSERT_EQ(store::start_read(activities_, 0, std::string(1, '\0')), 4);
  ASSERT_EQ(store::read_forward(activities_, 0, rec), 0);
  const std::string number(bytes::raw_text(rec, a::contact));
  std::size_t stored = 0;
  // Counts the contact's activities without the listing, so that the two totals are found
  // independently. The default options must leave none out for them to agree.
  ASSERT_EQ(read_contact_activities(activities_, number, false, [&](const Activity&) { return ++stored, true; }), 0);
  std::size_t listed = 0;
  for (const auto& l : lines({}, number)) listed += l[0] == '0';
  EXPECT_GT(stored, 0u);
  EXPECT_EQ(listed, stored);
}

}  // namespace
}  // namespace records::activities
