// The activity summary and the follow-up rule; see activity_summary.h.
#include "records/activities/activity_summary.h"

#include "layouts/contact.h"
#include "platform/bytes/text.h"

namespace records::activities {

namespace a = activity_rec;
namespace c = contact_rec;

namespace {

const std::string kAllNines(11, '9');

// Rule 4 looks for the smallest date and has no test for an empty choice, so it must start above
// every real date; the NULs used otherwise sort below them all.
bool starts_at_nines(int rule) { return rule == 4 || rule == 8; }

}  // namespace

int follow_up_rule_number(char setting) {
  return (setting >= '0' && setting <= '8') ? setting - '0' : 0;
}

SummaryBuilder::SummaryBuilder(int rule, std::string_view today)
    : rule_(rule), today_(today), choice_(starts_at_nines(rule) ? kAllNines : std::string(11, '\0')) {}

void SummaryBuilder::add(const Activity& act) {
  const std::string date(bytes::text(act.bytes(), a::date));
  if (!date.empty()) {
    if (summary_.earliest.empty() || date < summary_.earliest) summary_.earliest = date;
    if (summary_.latest.empty() || date >= summary_.latest) {
      summary_.latest = date;
      summary_.latest_code = std::string(bytes::text(act.bytes(), a::code));
    }
    if (date == today_) summary_.any_today = true;
  }
  if (rule_ == kNoScanRule) return;

  const std::string_view follow_up = bytes::raw_text(act.bytes(), a::follow_up);
  const std::string_view due = bytes::raw_text(act.bytes(), a::follow_up_date);
  // Rule 8 takes every activity, even one without a follow-up, so the last one added decides. The
  // other rules need a due date and no completion date.
  const bool candidate = rule_ == 8 || (!bytes::blank_or_nul(due) &&
                                        bytes::blank_or_nul(bytes::raw_text(act.bytes(), a::completed_on)));
  if (!candidate) return;
  const std::string_view chosen = std::string_view(choice_).substr(0, a::follow_up_date.width);
  const bool none = bytes::blank_or_nul(choice_);
  bool take = false;
  switch (rule_) {
    // NULs sort below digits, so none lets the first candidate in. With today day 10 and dues on
    // days 12, 11 and 11, rule 2 takes 12, then the first 11; the default rule ends with the
    // second 11, and it leaves out a due date of today.
    case 2: take = due >= today_ && (none || due < chosen); break;
    case 3: take = due >= chosen; break;
    case 4: take = due < chosen; break;
    case 5: take = date == today_; break;
    case 8: take = true; break;
    default: take = due > today_ && (none || due <= chosen); break;
  }
  if (take) choice_.assign(follow_up);
}

ActivitySummary SummaryBuilder::finish() const {
  ActivitySummary out = summary_;
  // An untouched start value or a blank choice becomes spaces, so that applying it clears the
  // contact's follow-up.
  out.follow_up = (choice_ == kAllNines || bytes::blank_or_nul(choice_)) ? std::string(11, ' ') : choice_;
  return out;
}

ActivitySummary summarise(std::span<const Activity> activities, int rule, std::string_view today) {
  SummaryBuilder builder(rule, today);
  for (const auto& act : activities) builder.add(act);
  return builder.finish();
}

void apply_summary(bytes::Bytes contact, const std::optional<ActivitySummary>& summary, int rule,
                   const VisitEnd& end) {
  if (summary) {
    bytes::set_text(contact, c::first_activity, summary->earliest);
    bytes::set_text(contact, c::last_activity, summary->latest);
    bytes::set_text(contact, c::last_activity_code, summary->latest_code);
  }
  // After Esc the dates above are still brought up to date, but the contact's follow-up stays as
  // it was.
  if (end.escaped) return;
  const bytes::Field next{c::follow_up_date.offset, 11};
  if (rule == kNoScanRule) {
    // With no scan, the last saved activity alone decides the follow-up: completed, it clears the
    // field; otherwise its own follow-up is copied, NULs turned to spaces.
    if (!end.last_saved) return;
    const Activity& act = *end.last_saved;
    const bool completed = !bytes::blank_or_nul(bytes::raw_text(act.bytes(), a::completed_on));
    std::string follow_up(bytes::raw_text(act.bytes(), a::follow_up));
    for (char& ch : follow_up)
      if (ch == '\0') ch = ' ';
    bytes::set_text(contact, next, completed ? "" : follow_up);
    return;
  }
  if (!summary) return;
  // Rule 6 chooses like the default rule but replaces the follow-up only when some activity is
  // dated today.
  if (rule == 6 && !summary->any_today) return;
  bytes::set_text(contact, next, summary->follow_up);
}

}  // namespace records::activities
