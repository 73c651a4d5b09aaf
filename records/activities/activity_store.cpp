// The activities of a contact in P4.DAT; see activity_store.h.
#include "records/activities/activity_store.h"

#include <optional>
#include <vector>

#include "layouts/company.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/companies/company_links.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records::activities {

namespace a = activity_rec;
namespace c = contact_rec;

namespace {

// Without an open file block the maximum falls back to kMaxLength and the minimum to 0, so callers
// get a length either way.
std::size_t file_length(int file, bool maximum) {
  const store::OpenFileBlock* block = store::file_block(file);
  if (block == nullptr) return maximum ? a::kMaxLength : 0;
  return static_cast<std::size_t>(maximum ? block->record_length : block->minimum_length);
}

// The larger of the two lengths is taken, so the layout's fields stay inside the buffer even when
// the file's own records are shorter.
std::vector<std::uint8_t> record_buffer(int file) {
  return std::vector<std::uint8_t>(std::max(file_length(file, true), a::kMaxLength), 0);
}

// Padded to the key field's width because the walk compares it with the raw field; a shorter text
// would equal no record and end the walk at once.
std::string contact_part(std::string_view number) { return bytes::padded(number, a::contact.width); }

}  // namespace

recmgr::Status read_contact_activities(int file, std::string_view contact_number, bool newest_first,
                                       const std::function<bool(const Activity&)>& visit,
                                       std::string_view after) {
  return read_contact_records(
      file, contact_number, newest_first, [&](bytes::ConstBytes record) { return visit(unpack_activity(record)); },
      after);
}

recmgr::Status read_contact_records(int file, std::string_view contact_number, bool newest_first,
                                    const std::function<bool(bytes::ConstBytes record)>& visit,
                                    std::string_view after) {
  const std::string contact = contact_part(contact_number);
  // Ascending starts before the contact's first key (the number alone is none: 4, place set);
  // descending after its last, a date of all 9s.
  std::string start = newest_first ? contact + std::string(8, '9') + '\xFF' : contact;
  if (!after.empty()) start = std::string(after);
  recmgr::Status status = store::start_read(file, 0, start);
  if (status == 9) return 0;
  // Status 4 only says that no record has exactly the start key; the position is set and the walk
  // goes on. Status 9 above means nothing lies in that direction, which counts as a finished walk.
  if (status != 4 && status != 0 && store::check_io("start", file, status) != 0) return status;
  std::vector<std::uint8_t> record = record_buffer(file);
  for (;;) {
    status = newest_first ? store::read_backward(file, 0, record) : store::read_forward(file, 0, record);
    if (status == 9 || status == 4) return 0;
    if (store::check_io(newest_first ? "read backward" : "read forward", file, status) != 0) return status;
    // Records are in key order, contact number first, so the first one of another contact ends the
    // walk.
    if (bytes::raw_text(record, a::contact) != contact) return 0;
    // If the activity with that key has been deleted meanwhile, nothing is skipped and the first
    // record read is visited.
    if (!after.empty() && bytes::raw_text(record, a::key) == after) continue;  // the start itself
    if (!visit(record)) return 0;
  }
}

recmgr::Status company_activity_keys(int file, std::string_view company_number, std::vector<std::string>& keys) {
  keys.clear();
  std::vector<std::uint8_t> record = record_buffer(file);
  return walk_company_records(file, company_link::kActivityCompanyKey, a::company, company_number, record,
                              [&](LinkStep&) {
                                // Each key is copied into a string of its own, since the view
                                // points into the walk's buffer.
                                keys.emplace_back(bytes::raw_text(record, a::key));
                                return std::int16_t{0};
                              });
}

recmgr::Status read_activity(int file, std::string_view key, Activity& activity) {
  std::vector<std::uint8_t> record;
  const recmgr::Status status = read_activity_record(file, key, record);
  // On any other status the caller's activity keeps its former contents.
  if (status == 0) activity = unpack_activity(record);
  return status;
}

recmgr::Status read_activity_record(int file, std::string_view key, std::vector<std::uint8_t>& record) {
  record.assign(std::max(file_length(file, true), a::kMaxLength), 0);
  const recmgr::Status status = store::read_record(file, key, record);
  // Answered ahead of check_io, so a missing record is an ordinary result and not an input/output
  // error.
  if (status == 4) return 4;
  if (store::check_io("read", file, status) != 0) return status;
  return 0;
}

recmgr::Status take_free_sequence(int file, Activity& activity) {
  // The counter is wider than the sequence byte, which would wrap from 255 to 0 and never end the
  // loop. With 0 and 1 taken, a start at 0 reads both, gets status 4 at 2 and leaves 2 in the
  // activity.
  for (unsigned seq = activity.head[a::kSequence]; seq <= 255; ++seq) {
    activity.head[a::kSequence] = static_cast<std::uint8_t>(seq);
    const recmgr::Status status = store::read_record(file, activity_key(activity));
    if (status == 4) return 0;
    if (store::check_io("read", file, status) != 0) return status;
  }
  return kNoFreeSequence;
}

SaveResult save_activity(const SaveRequest& req, Activity& act) {
  // A new activity passes even when the contact may not be changed; only existing ones are held
  // back.
  if (!req.may_change && !req.is_new) return {SaveOutcome::kNotAllowed, 0};
  if (nothing_to_save(act)) return {SaveOutcome::kNothing, 0};
  if (bytes::blank_or_nul(bytes::raw_text(act.bytes(), a::code))) return {SaveOutcome::kNeedsCode, 0};

  // Set before packing, so that the stored record carries the company number by which
  // company_activity_keys finds it.
  bytes::set_text(act.bytes(), a::company, bytes::raw_text(req.contact, c::company_number));
  PackedActivity packed = pack_activity(act, file_length(req.file, false), file_length(req.file, true));
  if (!packed.fits) return {SaveOutcome::kFailed, 22};

  bool write = req.is_new;
  if (req.is_new) {
    if (recmgr::Status s = take_free_sequence(req.file, act); s != 0) return {SaveOutcome::kFailed, s};
    // The record was packed before the sequence was chosen, so the byte is copied in. Otherwise
    // the record would disagree with the key it is written under, and the unpacking below would
    // bring the old sequence back.
    packed.record[a::kSequence] = act.head[a::kSequence];
  } else {
    Activity stored;
    const recmgr::Status s = read_activity(req.file, activity_key(act), stored);
    if (s != 0 && s != 4) return {SaveOutcome::kFailed, s};
    // Status 4 means the stored record has gone since it was opened; the activity is then written
    // again.
    write = s == 4 || !same_activity(stored, act);
  }

  // A copy, because act is replaced by the unpacked record before the date is used.
  const std::string date(bytes::text(act.bytes(), a::date));
  if (write) {
    const std::string today_text = req.today;
    const std::string_view earliest = bytes::text(req.contact, c::first_activity);
    // Dates are YYYYMMDD, so text order is calendar order. With a first activity on day 12, today
    // day 10 and an activity dated day 15, the first date becomes day 10 and the later check
    // leaves it there.
    if (earliest.empty() || today_text < earliest) bytes::set_text(req.contact, c::first_activity, today_text);
    const recmgr::Status s = store::write_record(req.file, activity_key(act), packed.record);
    if (store::check_io("write", req.file, s) != 0) return {SaveOutcome::kFailed, s};
  }
  act = unpack_activity(packed.record);

  const std::string earliest(bytes::text(req.contact, c::first_activity));
  if (earliest.empty() || date <= earliest) bytes::set_text(req.contact, c::first_activity, date);
  const std::string latest(bytes::text(req.contact, c::last_activity));
  // An equal date also passes, so of two activities on the latest day the one saved last gives the
  // code. This runs for an unchanged activity too.
  if (latest.empty() || date >= latest) {
    bytes::set_text(req.contact, c::last_activity, date);
    bytes::set_text(req.contact, c::last_activity_code, bytes::raw_text(act.bytes(), a::code));
  }
  return {write ? SaveOutcome::kWritten : SaveOutcome::kUnchanged, 0};
}

recmgr::Status delete_activity(int file, bytes::Bytes contact, const Activity& act) {
  const recmgr::Status status = store::delete_record(file, activity_key(act));
  // Status 4 means the activity is already gone, which counts as deleted; the contact's dates are
  // still cleared below.
  if (status != 4 && store::check_io("delete", file, status) != 0) return status;
  const std::string_view date = bytes::text(act.bytes(), a::date);
  if (date == bytes::text(contact, c::last_activity)) {
    bytes::set_text(contact, c::last_activity, "");
    bytes::set_text(contact, c::last_activity_code, "");
  }
  if (date == bytes::text(contact, c::first_activity)) bytes::set_text(contact, c::first_activity, "");
  return 0;
}

recmgr::Status recompute_summary(int file, bytes::Bytes contact, int rule, std::string_view today,
                                 const VisitEnd& end) {
  std::optional<ActivitySummary> summary;
  if (rule != kNoScanRule) {
    SummaryBuilder builder(rule, today);
    // Read oldest first, because the builder lets a later activity win a tie on date. A failed
    // read returns before the contact is touched, so a partial summary is never applied.
    const recmgr::Status status = read_contact_activities(file, bytes::raw_text(contact, c::number), false,
                                                          [&](const Activity& act) {
                                                            builder.add(act);
                                                            return true;
                                                          });
    if (status != 0) return status;
    summary = builder.finish();
  }
  apply_summary(contact, summary, rule, end);
  return 0;
}

}  // namespace records::activities
