// The activity summary and the follow-up rule, over one set of activities around a fixed today.
#include "records/activities/activity_summary.h"

#include <gtest/gtest.h>

#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/text.h"

namespace records::activities {
namespace {

namespace a = activity_rec;
namespace c = contact_rec;

constexpr const char* kToday = "20261224";

Activity act(std::string_view date, std::string_view code, std::string_view due, std::string_view due_code,
             std::string_view completed = "") {
  Activity x = blank_activity();
  bytes::set_text(x.bytes(), a::contact, "K1");
  bytes::set_text(x.bytes(), a::date, date);
  bytes::set_text(x.bytes(), a::code, code);
  bytes::set_text(x.bytes(), a::follow_up_date, due);
  bytes::set_text(x.bytes(), a::follow_up_code, due_code);
  bytes::set_text(x.bytes(), a::completed_on, completed);
  return x;
}

// In key order, oldest first. Follow-ups: a past one, two on the same future day, one today, a
// later one completed (never a candidate but under rule 8), and the last activity without any.
std::vector<Activity> set_of_activities() {
  return {
      act("20261101", "CAL", "20261120", "PST"),             // past, open
      act("20261110", "MTG", "20270105", "FA1"),             // future
      act("20261201", "SAL", "20270105", "FA2"),             // future, same day, read later
      act("20261215", "CAL", "20261224", "TOD"),             // due today
      act("20261224", "LTS", "20261228", "TDY"),             // dated today, due soon
      act("20261224", "CAL", "20270301", "DON", "20261224"),  // dated today, completed
      act("20261224", "MTG", "", ""),                        // dated today, no follow-up
  };
}

TEST(FollowUpRule, EachRuleChoosesAsItsTableSays) {
  struct Case {
    int rule;
    const char* choice;
  };
  for (const Case& t : {
           Case{0, "20261228TDY"},  // earliest after today
           Case{1, "20261228TDY"},
           Case{9, "20261228TDY"},  // any other value behaves as 0
           Case{2, "20261224TOD"},  // earliest from today on
           Case{3, "20270105FA2"},  // latest; of equal dates the later read
           Case{4, "20261120PST"},  // earliest
           Case{5, "20261228TDY"},  // the last candidate dated today (the completed one is none)
           Case{8, "           "},  // the last activity read, whatever its follow-up
       }) {
    EXPECT_EQ(summarise(set_of_activities(), t.rule, kToday).follow_up, t.choice) << "rule " << t.rule;
  }
}

TEST(FollowUpRule, EqualDatesTieAsEachRuleSays) {
  const std::vector<Activity> two{act("20261101", "CAL", "20270105", "ONE"),
                                  act("20261102", "CAL", "20270105", "TWO")};
  struct Case {
    int rule;
    const char* choice;
  };
  for (const Case& t : {Case{0, "20270105TWO"}, Case{2, "20270105ONE"}, Case{3, "20270105TWO"},
                        Case{4, "20270105ONE"}})
    EXPECT_EQ(summarise(two, t.rule, kToday).follow_up, t.choice) << "rule " << t.rule;
}

TEST(FollowUpRule, NothingChosenIsBlank) {
  const std::vector<Activity> none{act("20261101", "CAL", "20261102", "OLD", "20261102")};
  for (int rule : {0, 2, 3, 4, 5})
    EXPECT_EQ(summarise(none, rule, kToday).follow_up, std::string(11, ' ')) << "rule " << rule;
  EXPECT_EQ(summarise({}, 8, kToday).follow_up, std::string(11, ' '));
}

TEST(ActivitySummary, DatesAndLatestCode) {
  ActivitySummary s = summarise(set_of_activities(), 0, kToday);
  EXPECT_EQ(s.earliest, "20261101");
  EXPECT_EQ(s.latest, "20261224");
  EXPECT_EQ(s.latest_code, "MTG");  // of the day's activities the last in key order
  EXPECT_TRUE(s.any_today);
  EXPECT_FALSE(summarise(std::vector<Activity>{act("20261101", "CAL", "", "")}, 0, kToday).any_today);
}

std::vector<std::uint8_t> contact_with_follow_up(std::string_view follow_up) {
  std::vector<std::uint8_t> contact(c::kFixedLength, ' ');
  bytes::set_text(contact, {c::follow_up_date.offset, 11}, follow_up);
  bytes::set_text(contact, c::last_activity, "20200101");
  return contact;
}

std::string next_follow_up(const std::vector<std::uint8_t>& contact) {
  return std::string(bytes::raw_text(contact, {c::follow_up_date.offset, 11}));
}

TEST(ActivitySummary, WritingOffset314) {
  const auto all = set_of_activities();
  struct Case {
    const char* what;
    int rule;
    std::vector<Activity> activities;
    bool escaped;
    std::optional<Activity> saved;
    const char* expected;
  };
  const Activity saved_open = act("20261224", "CAL", "20270202", "NEW");
  const Activity saved_done = act("20261224", "CAL", "20270202", "NEW", "20261224");
  const std::vector<Activity> none_today{act("20261101", "CAL", "20270105", "FA1")};
  for (const Case& t : {
           Case{"esc keeps it", 0, all, true, saved_open, "20260101OLD"},
           Case{"rule 0 takes the choice", 0, all, false, std::nullopt, "20261228TDY"},
           Case{"rule 6 with an activity today", 6, all, false, std::nullopt, "20261228TDY"},
           Case{"rule 6 with none today", 6, none_today, false, std::nullopt, "20260101OLD"},
           Case{"rule 7 takes the last saved", 7, all, false, saved_open, "20270202NEW"},
           Case{"rule 7 completed saves blank", 7, all, false, saved_done, "           "},
           Case{"rule 7 without a save keeps it", 7, all, false, std::nullopt, "20260101OLD"},
           Case{"rule 7 esc keeps it", 7, all, true, saved_open, "20260101OLD"},
       }) {
    auto contact = contact_with_follow_up("20260101OLD");
    std::optional<ActivitySummary> summary;
    if (t.rule != kNoScanRule) summary = summarise(t.activities, t.rule, kToday);
    apply_summary(contact, summary, t.rule, VisitEnd{t.escaped, t.saved});
    EXPECT_EQ(next_follow_up(contact), t.expected) << t.what;
    // The dates follow the activities whenever they were read, Esc or not.
    EXPECT_EQ(bytes::text(contact, c::last_activity), t.rule == kNoScanRule ? "20200101" : summary->latest)
        << t.what;
  }
}

}  // namespace
}  // namespace records::activities
