// The lines of an activity listing; see activity_listing.h.
#include "records/activities/activity_listing.h"

#include <algorithm>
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

ActivityListing::ActivityListing(int activities_file, CompanySource company, ListingOptions options, CodeNames names,
                                 ListingWorkFile& work)
    : file_(activities_file),
      company_(std::move(company)),
      options_(std::move(options)),
      names_(std::move(names)),
      work_(work) {}

bool ActivityListing::wanted(const Activity& act, bool show_private) const {
  if (!show_private && is_private(act)) return false;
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

bool ActivityListing::list(const Activity& act, const std::string& contact_line) {
  const std::string date(bytes::raw_text(act.bytes(), a::date));
  const std::uint8_t seq = act.head[a::kSequence];
  const std::string contact = company_ ? std::string(bytes::raw_text(act.bytes(), a::contact)) : std::string();
  std::vector<ListingEntry> batch;
  if (listed_ > 0) batch.push_back({date, seq, LineKind::kSeparator, separator_line(), contact});
  if (company_) batch.push_back({date, seq, LineKind::kContact, contact_line, contact});
  for (auto& entry : entries_of(act)) {
    entry.contact = contact;
    batch.push_back(std::move(entry));
  }
  ++listed_;
  return work_.append(batch);
}

const ListedContact& ActivityListing::contact_of(const std::string& number) {
  auto known = contacts_.find(number);
  if (known == contacts_.end()) known = contacts_.emplace(number, company_->contact_of(number)).first;
  return known->second;
}

recmgr::Status ActivityListing::fill_company_to(std::size_t lines) {
  if (!keys_taken_) {
    if (const recmgr::Status status = company_activity_keys(file_, company_->company_number, company_keys_); status != 0)
      return status;
    // By date, then contact and sequence: key 1 holds them in the order they were added.
    auto by_date = [](const std::string& k) {
      return k.substr(a::date.offset - a::key.offset, a::date.width) + k.substr(0, a::contact.width) +
             k.substr(a::kSequence - a::key.offset, 1);
    };
    std::sort(company_keys_.begin(), company_keys_.end(), [&](const std::string& x, const std::string& y) {
      return options_.ascending ? by_date(x) < by_date(y) : by_date(y) < by_date(x);
    });
    keys_taken_ = true;
  }
  while (work_.size() < lines && next_key_ < company_keys_.size()) {
    Activity act;
    const recmgr::Status status = read_activity(file_, company_keys_[next_key_++], act);
    if (status == 4) continue;  // removed since its key was taken
    if (status != 0) return status;
    const ListedContact& contact = contact_of(std::string(bytes::raw_text(act.bytes(), a::contact)));
    if (!contact.visible || !wanted(act, options_.show_private && contact.may_change)) continue;
    if (!list(act, contact.line)) return 2;
  }
  return 0;
}

recmgr::Status ActivityListing::fill_contact_to(std::size_t lines) {
  bool write_failed = false;
  const recmgr::Status status = read_contact_activities(
      file_, contact_, !options_.ascending,
      [&](const Activity& act) {
        last_key_ = activity_key(act);
        if (!wanted(act)) return true;
        if (!list(act, {})) write_failed = true;
        return !write_failed && work_.size() < lines;
      },
      last_key_);
  if (status != 0) return status;
  return write_failed ? 2 : 0;
}

recmgr::Status ActivityListing::fill_to(std::size_t lines) {
  if (complete_ || work_.size() >= lines) return 0;
  const recmgr::Status status = company_ ? fill_company_to(lines) : fill_contact_to(lines);
  if (status != 0) return status;
  if (work_.size() < lines) {
    if (!work_.append({std::string(8, ' '), 0, LineKind::kEnd, kEndOfListing, {}})) return 2;
    complete_ = true;
  }
  return 0;
}

}  // namespace records::activities
