// The activities of one contact in P4.DAT: reading them in key order, saving, deleting, and the
// summary the contact record keeps of them.
//
// Every result is the record manager's status after store::check_io (which has already shown a
// fatal one): 0, or 4 / 9 where the call says. The contact record is changed in memory only; the
// contact screen, which holds its lock, writes it.
//
// Saving an activity (a save is asked by leaving it in any way but Esc):
//  1. a contact this user may not change keeps its stored activities as they are;
//  2. an activity with code, follow-up date, follow-up code and first comment line blank is not
//     written; one with a blank code is refused (the screen says the code is needed);
//  3. the activity is cleaned and packed; a new one takes the first free sequence of its day,
//     tried again right before the insert, so that a write never replaces an activity another user
//     (or an earlier save) gave that key;
//  4. an existing one is written only when it differs from the stored record;
//  5. the contact's summary follows: the earliest date is lowered to the date of the change (today)
//     when that is earlier, and then to the activity's date; the latest date and code rise to the
//     activity's. The whole summary is recomputed when the activity screen closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/recmgr.h"
#include "records/activities/activity_record.h"
#include "records/activities/activity_summary.h"

namespace records::activities {

// The status when all 256 sequences of a contact's day are taken.
inline constexpr recmgr::Status kNoFreeSequence = 5;

// Visits the contact's activities in key order (newest first when asked) until visit answers false;
// with after, a key of the contact, from the activity beyond it (a listing going on from where
// its last batch stopped, whatever was read in between).
recmgr::Status read_contact_activities(int file, std::string_view contact_number, bool newest_first,
                                       const std::function<bool(const Activity&)>& visit,
                                       std::string_view after = {});
// The same walk over the stored records as read, unpacked by nobody: the view lives until visit
// returns. For a caller that needs only a few fields or the comment's lines in place.
recmgr::Status read_contact_records(int file, std::string_view contact_number, bool newest_first,
                                    const std::function<bool(bytes::ConstBytes record)>& visit,
                                    std::string_view after = {});

// The keys (key 0) of every activity of the company's contacts, found by the file's key 1 on the
// company number, in that key's order.
recmgr::Status company_activity_keys(int file, std::string_view company_number, std::vector<std::string>& keys);

// 0 and the activity, or 4 when no activity has the key.
recmgr::Status read_activity(int file, std::string_view key, Activity& activity);
// The same into record, a buffer the size of the file's greatest record, as stored.
recmgr::Status read_activity_record(int file, std::string_view key, std::vector<std::uint8_t>& record);

// Raises the activity's sequence byte from its value until no activity has its key: 0, or
// kNoFreeSequence when 255 is passed.
recmgr::Status take_free_sequence(int file, Activity& activity);

enum class SaveOutcome {
  kNotAllowed,  // the contact is not this user's to change
  kNothing,     // nothing in it: not written
  kNeedsCode,   // refused: the activity code is blank
  kUnchanged,   // as stored
  kWritten,
  kFailed,      // status says why (kNoFreeSequence, a record manager error, a comment too long)
};

struct SaveRequest {
  int file = 0;
  bytes::Bytes contact;
  std::string today;          // YYYYMMDD
  bool is_new = false;
  bool may_change = true;     // the change rule allows this contact
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kNothing;
  recmgr::Status status = 0;
};

// On kWritten and kUnchanged the activity holds what is stored (its comment reloaded from the
// packed record, its sequence as written).
SaveResult save_activity(const SaveRequest& request, Activity& activity);

// Deletes the stored activity; a contact whose latest (earliest) activity date is its date loses
// the latest date and code (the earliest date).
recmgr::Status delete_activity(int file, bytes::Bytes contact, const Activity& activity);

// Reads every activity of the contact (none under rule 7) and writes the summary into it.
recmgr::Status recompute_summary(int file, bytes::Bytes contact, int rule, std::string_view today,
                                 const VisitEnd& end);

}  // namespace records::activities
