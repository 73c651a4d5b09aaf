// The activity summary a contact carries, and the follow-up rule that picks its next follow-up.
//
// When the activity screen closes, the contact's activities are read in key order (oldest first)
// and summarised: the earliest date (contact offset 295), the latest date and its code (303, 311),
// and the follow-up that the installation's follow-up rule (0 to 8) chooses for offset 314.
//
// A candidate is an activity whose follow-up date is set and whose follow-up is not completed
// (under rule 8 every activity). The choice starts as nothing (or as all 9s under rules 4 and 8)
// and a candidate replaces it when:
//   0, 1, 6, other  its date is after today and not after the choice's (the earliest future one;
//                   of equal dates the later read)
//   2               its date is today or later and before the choice's (the earliest from today
//                   on; of equal dates the first read)
//   3               its date is not before the choice's (the latest; of equal dates the later read)
//   4               its date is before the choice's (the earliest; of equal dates the first read)
//   5               the activity is dated today (the last such read)
//   7               no scan at all
//   8               always (the last activity read, whatever its follow-up)
// A choice left at all 9s becomes blanks. Writing it to the contact: after Esc offset 314 stays as
// it is; under rule 7 it takes the follow-up of the activity saved last in this visit (blanks when
// that follow-up is completed), and nothing changes when none was saved; under rule 6 it takes the
// choice only when some activity is dated today; otherwise it takes the choice.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "records/activities/activity_record.h"

namespace records::activities {

inline constexpr int kNoScanRule = 7;

struct ActivitySummary {
  std::string earliest;     // dates "YYYYMMDD", empty when there is no dated activity
  std::string latest;
  std::string latest_code;
  std::string follow_up;    // 11 characters: date and code, blank when nothing was chosen
  bool any_today = false;   // some activity is dated today (rule 6 needs it)
};

// Reads activities in the order given, which must be key order.
class SummaryBuilder {
 public:
  SummaryBuilder(int rule, std::string_view today);
  void add(const Activity& activity);
  ActivitySummary finish() const;

 private:
  int rule_;
  std::string today_;
  std::string choice_;  // 11 bytes
  ActivitySummary summary_;
};

ActivitySummary summarise(std::span<const Activity> activities, int rule, std::string_view today);

// How the visit to the activity screen ended, for offset 314.
struct VisitEnd {
  bool escaped = false;                 // closed with Esc
  std::optional<Activity> last_saved;   // the activity saved last during the visit
};

// Writes the summary into the contact: the dates and code always when a summary is given (it is
// not under rule 7, which reads no activities), offset 314 as the rule and the visit's end say.
void apply_summary(bytes::Bytes contact, const std::optional<ActivitySummary>& summary, int rule,
                   const VisitEnd& end);

// The rule's number from the preferences setting ('0' to '8'); anything else behaves as 0.
int follow_up_rule_number(char setting);

}  // namespace records::activities
