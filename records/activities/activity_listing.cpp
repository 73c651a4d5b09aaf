// The lines of an activity listing; see activity_listing.h.
#include "records/activities/activity_listing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/bytes/text.h"
#include "records/activities/activity_store.h"
#include "records/activities/packed_comment.h"

namespace records::activities {

namespace a = activity_rec;

std::string listing_title(ListingForm form) {
  switch (form) {
    case ListingForm::kShort: return " Activity Listing - Short Form ";
    case ListingForm::kFollowUps: return " Follow-Ups to be completed ";
    // The long form takes the return after the switch, which also gives a title to a value outside
    // the three enumerators.
    case ListingForm::kLong: break;
  }
  return " Activity Listing - Long Form ";
}

namespace {

// Waiting lines are written once they reach this size, and at the end of every batch.
constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

// Leaves company_ empty, and that alone sends fill_to down the one-contact path. filter_ reads the
// member options_, since the parameter has been moved from by then; this works because options_ is
// declared before filter_ and so is initialised first.
ActivityListing::ActivityListing(int activities_file, std::string contact_number, ListingOptions options,
                                 CodeNames names, ListingWorkFile& work)
    : file_(activities_file),
      contact_(std::move(contact_number)),
      options_(std::move(options)),
      names_(std::move(names)),
      work_(work),
      filter_(bytes::trimmed(options_.filter)) {}

ActivityListing::ActivityListing(int activities_file, CompanySource company, ListingOptions options, CodeNames names,
                                 ListingWorkFile& work)
    : file_(activities_file),
      company_(std::move(company)),
      options_(std::move(options)),
      names_(std::move(names)),
      work_(work),
      filter_(bytes::trimmed(options_.filter)) {}

bool ActivityListing::wanted(bytes::ConstBytes head, bool show_private) const {
  if (!show_private && bytes::text(head, a::code) == a::kPrivateCode) return false;
  // The trimmed filter must match the start of the code: "AB" keeps "AB" and "ABC" and drops
  // "CAB". An empty filter keeps every code.
  if (!filter_.empty() && !bytes::text(head, a::code).starts_with(filter_)) return false;
  if (options_.form == ListingForm::kFollowUps &&
      (bytes::blank_or_nul(bytes::raw_text(head, a::follow_up_date)) ||
       !bytes::blank_or_nul(bytes::raw_text(head, a::completed_on))))
    return false;
  return true;
}

// Gathers one activity's lines in pending_ and counts them, so that lines() sees them before they
// are written. A company listing stores the contact number with each line; a contact listing
// stores an empty one.
bool ActivityListing::list(bytes::ConstBytes head, bytes::ConstBytes record, std::string_view contact_line) {
  static const std::string separator = separator_line();
  const std::string_view date = bytes::raw_text(head, a::date);
  const std::uint8_t seq = head[a::kSequence];
  const std::string_view contact = company_ ? bytes::raw_text(head, a::contact) : std::string_view();
  auto put = [&](LineKind kind, std::string_view text) {
    work_.encode_to(pending_, date, seq, kind, text, contact);
    ++pending_lines_;
  };
  // Tested against the whole listing, not the batch, so an activity that opens a later batch is
  // still separated from the one before it.
  if (listed_ > 0) put(LineKind::kSeparator, separator);
  if (company_) put(LineKind::kContact, contact_line);
  put(LineKind::kActivity, activity_line(head, names_));
  put(LineKind::kFollowUp, follow_up_line(head, names_));
  put(LineKind::kCompletion, completion_line(head, names_));
  if (options_.form != ListingForm::kShort) {
    // The lines as stored, cut to the width a line shows; the work file pads them as unpacking
    // would have.
    PackedComment comment(record);
    for (std::string_view line; comment.next(line);)
      if (!comment_line_blank(line)) put(LineKind::kComment, line);
  }
  ++listed_;
  // Below 64 KB nothing is written and the answer is true, so a failed write shows up at a later
  // flush rather than at the activity whose lines were lost.
  return pending_.size() < kFlushBytes || flush();
}

// The waiting lines are dropped whether or not the write succeeded, and the count goes back to
// zero with them: lines() adds both sizes and would count written lines twice otherwise.
bool ActivityListing::flush() {
  const bool written = work_.append_encoded(pending_);
  pending_.clear();
  pending_lines_ = 0;
  return written;
}

// Asks the source once for each contact number and keeps the answer for the life of the listing.
// The reference stays good while more contacts are added, because a std::map does not move its
// entries.
const ListedContact& ActivityListing::contact_of(const std::string& number) {
  auto known = contacts_.find(number);
  if (known == contacts_.end()) known = contacts_.emplace(number, company_->contact_of(number)).first;
  return known->second;
}

// The first call takes and sorts the keys; later calls go on from next_key_. If taking them fails,
// keys_taken_ stays false and the next call tries again.
recmgr::Status ActivityListing::fill_company_to(std::size_t lines_wanted) {
  if (!keys_taken_) {
    if (const recmgr::Status status = company_activity_keys(file_, company_->company_number, company_keys_); status != 0)
      return status;
    // By date, then contact and sequence: key 1 holds them in the order they were added.
    auto by_date = [](const std::string& k) {
      // The key is contact (10), date (8), sequence (1); this puts the date first: characters 10
      // to 17, then 0 to 9, then 18. std::string compares characters as unsigned, so sequences
      // above 127 sort after the lower ones.
      return k.substr(a::date.offset - a::key.offset, a::date.width) + k.substr(0, a::contact.width) +
             k.substr(a::kSequence - a::key.offset, 1);
    };
    std::sort(company_keys_.begin(), company_keys_.end(), [&](const std::string& x, const std::string& y) {
      // Newest first swaps the operands instead of negating the test: std::sort needs equal keys
      // to compare false both ways.
      return options_.ascending ? by_date(x) < by_date(y) : by_date(y) < by_date(x);
    });
    keys_taken_ = true;
  }
  while (lines() < lines_wanted && next_key_ < company_keys_.size()) {
    const recmgr::Status status = read_activity_record(file_, company_keys_[next_key_++], record_);
    if (status == 4) continue;  // removed since its key was taken
    if (status != 0) {
      flush();  // what was listed before the failed read stays listed
      return status;
    }
    const ActivityHead head = unpack_head(record_);
    const ListedContact& contact = contact_of(std::string(bytes::raw_text(head, a::contact)));
    // A private activity needs both permissions: the listing's own option and the change right on
    // this particular contact.
    if (!contact.visible || !wanted(head, options_.show_private && contact.may_change)) continue;
    if (!list(head, record_, contact.line)) return 2;
  }
  return flush() ? 0 : 2;
}

recmgr::Status ActivityListing::fill_contact_to(std::size_t lines_wanted) {
  bool write_failed = false;
  const recmgr::Status status = read_contact_records(
      file_, contact_, !options_.ascending,
      [&](bytes::ConstBytes record) {
        const ActivityHead head = unpack_head(record);
        // Noted before the filter, so that the next batch starts after passed-over activities too
        // and does not read them again.
        last_key_ = bytes::raw_text(head, a::key);
        if (!wanted(head, options_.show_private)) return true;
        if (!list(head, record, {})) write_failed = true;
        // False ends the reading. The count is checked between activities, so a batch may run past
        // lines_wanted but never splits an activity.
        return !write_failed && lines() < lines_wanted;
      },
      last_key_);
  // What was listed before a failed read stays listed.
  if (!flush()) write_failed = true;
  // A read status goes before a write failure, which is reported as 2 when the read itself went
  // well.
  if (status != 0) return status;
  return write_failed ? 2 : 0;
}

recmgr::Status ActivityListing::fill_to(std::size_t lines_wanted) {
  if (complete_ || work_.size() >= lines_wanted) return 0;
  const recmgr::Status status = company_ ? fill_company_to(lines_wanted) : fill_contact_to(lines_wanted);
  if (status != 0) return status;
  // Both fill methods stop short of the wanted count without an error only when the activities
  // have run out, so fewer lines means the end. If the last activity brings the file to exactly 20
  // of 20 wanted, the end line waits for the next, larger request. fill_all asks for the greatest
  // size_t and so reaches the end in one call.
  if (work_.size() < lines_wanted) {
    if (!work_.append({std::string(8, ' '), 0, LineKind::kEnd, kEndOfListing, {}})) return 2;
    complete_ = true;
  }
  return 0;
}

}  // namespace records::activities
