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
//
// A company's listing is the long form over the activities of all its contacts, found by the
// activity file's key 1 (the company number). That key keeps a company's activities in the order
// they were added, so the listing takes their keys first and lists them by date (then contact and
// sequence), oldest or newest first, as a contact's listing is. Each activity begins with a line
// naming its contact; the activities of a contact the user may not see are passed over, and its
// private activities unless the user may change it. An activity removed since its key was taken is
// passed over too.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// An activity's contact as a company listing shows it.
struct ListedContact {
  bool visible = true;     // the see rule allows it (a contact not on file is shown as missing)
  bool may_change = true;  // the change rule allows it: its private activities are listed
  std::string line;        // the line that names it
  bool on_file = true;
};
using ContactOfActivity = std::function<ListedContact(std::string_view contact_number)>;

// Every activity of the company, each with its contact from contact_of.
struct CompanySource {
  std::string company_number;
  ContactOfActivity contact_of;
};

class ActivityListing {
 public:
  ActivityListing(int activities_file, std::string contact_number, ListingOptions options, CodeNames names,
                  ListingWorkFile& work);
  ActivityListing(int activities_file, CompanySource company, ListingOptions options, CodeNames names,
                  ListingWorkFile& work);

  // Reads activities until the work file holds at least `lines` lines, or the end line is written.
  // 0 or the status of a failed read; a work file that cannot be written answers 2.
  recmgr::Status fill_to(std::size_t lines);
  recmgr::Status fill_all() { return fill_to(static_cast<std::size_t>(-1)); }
  bool complete() const { return complete_; }
  std::size_t activities_listed() const { return listed_; }

  bool wanted(const Activity& activity) const { return wanted(activity.bytes(), options_.show_private); }

 private:
  bool wanted(bytes::ConstBytes head, bool show_private) const;
  // Adds the lines of the stored activity (head its fixed part, as unpack_head gives it) to the
  // lines waiting to be written, a separator first unless it is the first; false when the work
  // file cannot take them.
  bool list(bytes::ConstBytes head, bytes::ConstBytes record, std::string_view contact_line);
  // The lines listed so far, written or waiting.
  std::size_t lines() const { return work_.size() + pending_lines_; }
  // Writes the waiting lines; false when the work file cannot take them.
  bool flush();
  recmgr::Status fill_contact_to(std::size_t lines_wanted);
  recmgr::Status fill_company_to(std::size_t lines_wanted);
  const ListedContact& contact_of(const std::string& number);

  int file_;
  std::string contact_;
  std::optional<CompanySource> company_;
  std::vector<std::string> company_keys_;  // in listing order, once taken
  std::size_t next_key_ = 0;
  bool keys_taken_ = false;
  std::map<std::string, ListedContact> contacts_;
  ListingOptions options_;
  CodeNames names_;
  ListingWorkFile& work_;
  std::string filter_;  // options_.filter trimmed
  // Lines are gathered as work file entries and written many activities at a time: the listing's
  // lines are all of the same few sizes and a write a line (or an activity) costs more than
  // making them.
  std::vector<std::uint8_t> pending_;
  std::size_t pending_lines_ = 0;
  std::vector<std::uint8_t> record_;  // a company listing's read buffer
  std::string last_key_;
  std::size_t listed_ = 0;
  bool complete_ = false;
};

}  // namespace records::activities
