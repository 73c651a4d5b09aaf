// The lines of an activity listing; see activity_listing.h.
#include "records/activities/activity_listing.h"

#include <utility>
#include <vector>

#include "platform/bytes/text.h"
#include "records/activities/activity_store.h"

namespace records::activities {

namespace a = activity_rec;

std::string listing_title(ListingForm form) {
  switch (form) {
    case ListingForm::kShort: return " Activity Listing - Short Form ";
    case ListingForm::kFollowUps: return " Follow-Ups to be completed ";
    case ListingForm::kLong: break;
  }
  return " Activity Listing - Long Form ";
}

ActivityListing::ActivityListing(int activities_file, std::string contact_number, ListingOptions options,
                                 CodeNames names, ListingWorkFile& work)
    : file_(activities_file),
      contact_(std::move(contact_number)),
      options_(std::move(options)),
      names_(std::move(names)),
      work_(work) {}

bool ActivityListing::wanted(const Activity& act) const {
  if (!options_.show_private && is_private(act)) return false;
  const std::string filter = bytes::trimmed(options_.filter);
  if (!filter.empty() && !bytes::text(act.bytes(), a::code).starts_with(filter)) return false;
  if (options_.form == ListingForm::kFollowUps &&
      (bytes::blank_or_nul(bytes::raw_text(act.bytes(), a::follow_up_date)) ||
       !bytes::blank_or_nul(bytes::raw_text(act.bytes(), a::completed_on))))
    return false;
  return true;
}

std::vector<ListingEntry> ActivityListing::entries_of(const Activity& act) const {
  const std::string date(bytes::raw_text(act.bytes(), a::date));
  const std::uint8_t seq = act.head[a::kSequence];
  std::vector<ListingEntry> lines{{date, seq, LineKind::kActivity, activity_line(act, names_)},
                                  {date, seq, LineKind::kFollowUp, follow_up_line(act, names_)},
                                  {date, seq, LineKind::kCompletion, completion_line(act, names_)}};
  if (options_.form != ListingForm::kShort)
    for (const auto& line : act.comment)
      if (!comment_line_blank(line)) lines.push_back({date, seq, LineKind::kComment, bytes::trimmed(line)});
  return lines;
}

recmgr::Status ActivityListing::fill_to(std::size_t lines) {
  if (complete_ || work_.size() >= lines) return 0;
  bool write_failed = false;
  const recmgr::Status status = read_contact_activities(
      file_, contact_, !options_.ascending,
      [&](const Activity& act) {
        last_key_ = activity_key(act);
        if (!wanted(act)) return true;
        std::vector<ListingEntry> batch;
        if (listed_ > 0)
          batch.push_back({std::string(bytes::raw_text(act.bytes(), a::date)), act.head[a::kSequence],
                           LineKind::kSeparator, separator_line()});
        for (auto& entry : entries_of(act)) batch.push_back(std::move(entry));
        if (!work_.append(batch)) write_failed = true;
        ++listed_;
        return !write_failed && work_.size() < lines;
      },
      last_key_);
  if (status != 0) return status;
  if (write_failed) return 2;
  if (work_.size() < lines) {
    if (!work_.append({std::string(8, ' '), 0, LineKind::kEnd, kEndOfListing})) return 2;
    complete_ = true;
  }
  return 0;
}

}  // namespace records::activities
