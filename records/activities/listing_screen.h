// The activity listing on the activity screen: its prompts, 14 lines of the work file at a time,
// and the keys that act on the activity under the cursor.
//
// The listing owns its work file for as long as it is shown; whichever key closes it, the file is
// removed on the way out. Opening an activity (S, Enter) or adding one (A, F5) closes the listing
// and hands the choice back to the activity screen; completing (C, Alt-F2), deleting (D, F2) and
// printing (P) happen in place.
//
// A company's listing (the company screen's, over every contact of the company) moves alike, but
// Enter moves down; C closes it with the contact of the activity under the cursor, P prints the
// activity with its contact, and F closes it to be run again with the prompts. It changes nothing:
// the contacts are not locked while it runs, so it neither adds, completes nor deletes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "records/activities/activity_listing.h"
#include "records/activities/activity_store.h"

namespace records::activities {

inline constexpr int kListingTitleRow = 6;
inline constexpr int kListingFirstRow = 7;
inline constexpr int kListingRows = 14;

struct ListingContext {
  int activities_file = 0;
  bytes::Bytes contact;
  std::string today;
  std::string user_rep;      // the rep a completion names (the contact's for "NNN")
  bool may_change = true;    // the change rule allows the contact
  bool may_delete = true;    // and the access level is not 8
  CodeNames names;
  std::function<void()> on_delete;  // the summary is recomputed after a delete

  // A company's listing: its source instead of the contact, and the contact record of an activity
  // for a print (its number alone, the rest blank, when it is not on file).
  ListingOf of = ListingOf::kContact;
  CompanySource company;
  std::function<std::vector<std::uint8_t>(std::string_view contact_number)> contact_record;
};

struct ListingChoice {
  // kContact: a company listing's C; kRerun: its F.
  enum class Kind { kClosed, kOpen, kAdd, kCancelled, kNothing, kContact, kRerun } kind = Kind::kClosed;
  std::string date;          // kOpen: the activity under the cursor
  std::uint8_t sequence = 0;
  terminal::Key key = terminal::kEsc;
  std::string contact;       // kContact: the contact of the activity under the cursor
};

// prompts: ask the order and the code filter first (not at the screen's entry).
ListingChoice run_listing(const ListingContext& context, ListingForm form, bool prompts);

// The same with the order and filter given, and asked afresh from them with prompts; they hold
// what was listed afterwards (unchanged when the prompts were cancelled).
ListingChoice run_listing(const ListingContext& context, ListingOptions& options, bool prompts);

}  // namespace records::activities
