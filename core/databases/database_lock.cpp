// Locking a database (see database_lock.h).
#include "core/databases/database_lock.h"

#include <algorithm>

#include "core/databases/database_selection.h"
#include "core/menus/menu_frames.h"
#include "layouts/volume_records.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace core {
namespace {

namespace cat = store::catalogue;

// The lock is simply the presence of a record keyed by the database name in the volume file:
// locking writes it, unlocking deletes it, and check_lock looks for it. Locking and unlocking
// share one permission test, while check_lock applies to the users that test would refuse. A user
// found in a locked database loses it in the session first, and then the header row is redrawn
// from the changed session.
constexpr int kHeaderRow = 2;
constexpr int kLabelColumn = 2;

using bytes::trimmed;

// Level 96 and an open database, or the message that says which is missing.
bool may_change_lock(const SessionState& s) {
  if (s.access_level < kHighestAccessLevel) {
    screen::message_box(kMsgSupervisorOnly);
    return false;
  }
  if (s.database_name == kNoDatabase) {
    screen::message_box(kMsgNoDatabaseOpen);
    return false;
  }
  return true;
}

// Row 2 as the functions' header has it: the company name centred, the database after message 3.
void draw_header_row(const SessionState& s) {
  screen::Context& ui = screen::ui();
  const std::uint8_t normal = ui.colours.on_fill(ui.colours.normal);
  ui.cells->clear({kHeaderRow, 1, 1, 78}, ui.colours.fill());
  // The name is cut to the 78 columns inside the frame. A 20-character name starts at (80 - 20) /
  // 2 = 30, and a full 78-character one at column 1.
  const int width = static_cast<int>(std::min<std::size_t>(s.company_name.size(), 78));
  ui.cells->write_text(kHeaderRow, std::max(1, (80 - width) / 2), s.company_name.substr(0, 78), normal);
  const int length = screen::show_message_at(kHeaderRow, kLabelColumn, normal, kMsgDatabaseLabel);
  ui.cells->write_text(kHeaderRow, kLabelColumn + length, " " + s.database_name, ui.colours.on_fill(ui.colours.highlight));
}

}  // namespace

bool check_lock(SessionState& s) {
  // Supervisors are exempt, so whoever sets a lock can go on working and remove it. Without a
  // database there is nothing to look up.
  if (s.access_level >= kHighestAccessLevel || s.database_name == kNoDatabase) return false;
  {
    // The inner block ends this object before the message box waits for the user.
    store::DataFile volume(cat::kVolumeFile, recmgr::kOpenNormal, "open volume");
    if (!volume.has(volume_key(lock_rec::kPrefix, s.database_name))) return false;
  }
  screen::Context& ui = screen::ui();
  // A key already waiting is read and dropped, so that it does not answer the message before the
  // user has seen it.
  if (ui.keys != nullptr && ui.keys->key_ready()) ui.keys->read_key();
  // The message needs the database name, so it has to come before drop_database overwrites it.
  screen::message_box(kMsgThrownOut, {trimmed(s.database_name)});
  drop_database(s);
  draw_header_row(s);
  return true;
}

void lock_database(SessionState& s) {
  if (!may_change_lock(s)) return;
  store::DataFile volume(cat::kVolumeFile, recmgr::kOpenNormal, "open volume");
  if (!volume.is_open()) return;
  const std::string key = volume_key(lock_rec::kPrefix, s.database_name);
  // The record starts as zeros, so bytes that are not set below have a known value. The length
  // word takes the first two bytes and the key follows at offset 2.
  std::vector<std::uint8_t> rec(lock_rec::kLength, 0);
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(lock_rec::kLength));
  bytes::set_text(rec, {2, lock_rec::kKeyWidth}, key);
  bytes::set_text(rec, lock_rec::rep_code, s.rep_code);
  // The confirmation appears only after a write with status 0; on any other status the function
  // ends here.
  if (store::check_io("write", volume.number(), store::write_record(volume.number(), key, rec)) != 0) return;
  screen::message_box(kMsgDatabaseLockedNow);
}

void unlock_database(SessionState& s) {
  if (!may_change_lock(s)) return;
  store::DataFile volume(cat::kVolumeFile, recmgr::kOpenNormal, "open volume");
  if (!volume.is_open()) return;
  const std::string key = volume_key(lock_rec::kPrefix, s.database_name);
  store::check_io("delete", volume.number(), store::delete_record(volume.number(), key));
  screen::message_box(kMsgDatabaseUnlocked);
}

}  // namespace core
