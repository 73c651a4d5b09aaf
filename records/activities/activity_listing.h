// The lines of an activity listing, built into its work file in batches as the view needs them.
//
// Three forms: the long form (every activity with its comment), the short form (without the
// comment) and the follow-ups to be completed (activities with a follow-up date and no
// completed-on date, with their comment). Activities are read in key order, oldest or newest first;
// private ones are passed over for a user the change rule refuses, and a code filter keeps those
// whose code begins with it. Each activity writes a separator (before every one but the first),
// its activity, follow-up and completion lines and, in the long form and the follow-up listing,
// its non-empty comment lines; after the last comes " End of Activity Listing ".
//
// Batches go on from the key of the last activity listed, so that what the user does between two
// batches (opening an activity, completing one) never loses the listing's place.
#pragma once

#include <cstddef>
#include <string>

#include "platform/recmgr/recmgr.h"
#include "records/activities/activity_lines.h"
#include "records/activities/listing_work_file.h"

namespace records::activities {

enum class ListingForm { kLong, kShort, kFollowUps };

inline constexpr const char* kEndOfListing = " End of Activity Listing ";
inline constexpr std::size_t kBatchLines = 20;

struct ListingOptions {
  ListingForm form = ListingForm::kLong;
  bool ascending = false;   // oldest first
  std::string filter;       // up to 3 characters; blank: every code
  bool show_private = true; // false for a user the change rule refuses
};

// The title of the listing, as row 6 shows it centred.
std::string listing_title(ListingForm form);

class ActivityListing {
 public:
  ActivityListing(int activities_file, std::string contact_number, ListingOptions options, CodeNames names,
                  ListingWorkFile& work);

  // Reads activities until the work file holds at least `lines` lines, or the end line is written.
  // 0 or the status of a failed read; a work file that cannot be written answers 2.
  recmgr::Status fill_to(std::size_t lines);
  recmgr::Status fill_all() { return fill_to(static_cast<std::size_t>(-1)); }
  bool complete() const { return complete_; }
  std::size_t activities_listed() const { return listed_; }

  // The lines of one activity as this listing writes them (the separator not included).
  std::vector<ListingEntry> entries_of(const Activity& activity) const;
  bool wanted(const Activity& activity) const;

 private:
  int file_;
  std::string contact_;
  ListingOptions options_;
  CodeNames names_;
  ListingWorkFile& work_;
  std::string last_key_;
  std::size_t listed_ = 0;
  bool complete_ = false;
};

}  // namespace records::activities
