// Saving the contact on the screen: the change check, the multi-user merge and the write.
//
// The screen works on two buffers of the largest contact: the working record the user edits and
// the saved copy of the record as it was read (all 0xFF but its length word and key for a new
// contact, its rep field NULs, so every field counts as changed and the change rule passes).
// Bytes past a record's length are zeros in both.
//
// save_contact, in order:
//  1. a blank record number, or a working record equal to the saved copy: nothing is written;
//  2. the change rule refuses the saved copy's rep and more than the activity summary changed:
//     message 191, nothing is written;
//  3. no company, address, telephone or last name (12-173 and the last name blank): message 123
//     must be answered "Y"/"y", else nothing is written;
//  4. no first name, initial or last name: the whole name block is blanked;
//  5. several users: the stored record is read again; when it differs from the saved copy another
//     user changed it, and their changes are merged in field by field (field_merge.h), the saved
//     copy becomes the stored record, message 124 names the record, and nothing is written - the
//     screen shows the merged record and the user saves again;
//  6. the change date becomes today, the fax call type "Y", and the record is written; the saved
//     copy becomes the working record.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes/record_bytes.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/field_merge.h"

namespace records {

inline constexpr int kMsgNoRightToChange = 191;
inline constexpr int kMsgSaveWithoutName = 123;
inline constexpr int kMsgChangedByOther = 124;

enum class SaveOutcome {
  unchanged,  // nothing to write
  refused,    // message 191
  abandoned,  // message 123 not answered "Y"
  merged,     // message 124: show the record again and save again
  written,
  failed,     // a record operation failed (check_io has seen it)
};

struct SaveSettings {
  UserRights user;
  bool several_users = false;
  std::string today;  // "YYYYMMDD"
  const MergeUnits* units = nullptr;
};

// The byte-for-byte comparison of step 1, over both records' lengths.
bool same_record(bytes::ConstBytes a, bytes::ConstBytes b);

SaveOutcome save_contact(int contacts_file, bytes::Bytes working, bytes::Bytes saved, const SaveSettings& settings);

// Makes saved the copy of a new contact: 0xFF throughout, but working's length word and key and
// a rep field of NULs.
void mark_all_changed(bytes::ConstBytes working, bytes::Bytes saved);

}  // namespace records
