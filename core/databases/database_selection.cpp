// Database selection (see database_selection.h).
#include "core/databases/database_selection.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/databases/ask_new_name.h"
#include "core/databases/database_settings.h"
#include "core/macros/keyboard_macros.h"
#include "core/macros/macro_player.h"
#include "core/menus/menu_frames.h"
#include "layouts/volume_records.h"
#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"
#include "platform/recmgr/recmgr.h"
#include "screen/output/messages.h"
#include "screen/windows/pick_list.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"

namespace core {
namespace {

namespace cat = store::catalogue;
using Record = std::vector<std::uint8_t>;

// Moves the session from one database to another using records of the volume file, all keyed by a
// prefix and the database name. The usual path is choose_database, which gets a name, has
// database_allowed set the user's rights, and then lets select_database load the settings. That
// order matters, because select_database makes no access check of its own. Failures go through
// drop_database, so the session falls back to the no-database state. Menu items call
// needs_database before they rely on an open database.
constexpr std::string_view kOpenVolumeLabel = "open volume";

// Names from records may end in NULs as well as blanks.
std::string trimmed(std::string_view s) { return bytes::trimmed_blank_or_nul(s); }

// The group letter lives in the fourth character of the rep code, so rep code "ABC" with group 'G'
// becomes "ABCG". A shorter code is first padded with blanks, and a NUL letter is stored as a
// blank.
void set_group_letter(SessionState& s, char group) {
  s.rep_code.resize(std::max<std::size_t>(s.rep_code.size(), 4), ' ');
  s.rep_code[3] = group == '\0' ? ' ' : group;
}

// A stored level of 120 becomes 96 and one of -5 becomes 0, so comparisons with the highest level
// hold for any record content.
std::int16_t clamped_level(std::int16_t level) {
  return std::clamp<std::int16_t>(level, 0, kHighestAccessLevel);
}

// LABEL.VOL in the database directory (DOS text).
std::string label_path(std::string_view directory) {
  std::string path(directory);
  if (!path.empty() && !os::is_separator(path.back()) && path.back() != ':') path += '\\';
  return path + std::string(cat::kVolumeLabelFile);
}

// The answer is yes only if the drive's directory exists, the label file can be read for the full
// name width, and those bytes equal the padded name. A missing or too short label counts as the
// wrong diskette.
bool right_diskette_in(char drive, const SessionState& s) {
  std::error_code ec;
  // With the error_code argument a drive that cannot be examined gives false instead of throwing.
  if (!std::filesystem::is_directory(os::linux_path(std::string(1, drive) + ":"), ec)) return false;
  std::ifstream in(os::linux_path(label_path(s.database_directory)), std::ios::binary);
  char label[volume_rec::kNameWidth] = {};
  if (!in.read(label, sizeof label)) return false;
  return std::string_view(label, sizeof label) == padded_database_name(s.database_name);
}

}  // namespace

// Only these three fields change. The directories and the other settings keep their last values,
// so code must test database_name, not a directory, to learn whether a database is open.
void drop_database(SessionState& s) {
  s.database_name = kNoDatabase;
  s.access_level = 0;
  s.company_name = kDefaultCompanyName;
}

// Changes the session even though it reads like a question: success sets the rights but not the
// database name, and refusal drops the database that was open until then.
bool database_allowed(SessionState& s, std::string_view name) {
  store::DataFile volume(cat::kVolumeFile, recmgr::kOpenNormal, kOpenVolumeLabel);
  Record rec = volume.record_buffer(volume_rec::kBufferSize);
  if (!volume.read(volume_key(access_rec::kPrefix, name), rec)) {
    s.access_level = kHighestAccessLevel;
    set_group_letter(s, ' ');
    s.rep_control = 0;
    return true;
  }
  s.rep_control = 1;
  // Only the leading characters of the session's rep code are compared; the fourth holds the group
  // letter and may differ from one database to the next.
  const std::string_view rep = std::string_view(s.rep_code).substr(0, access_rec::rep_code.width);
  for (std::size_t i = 0; i < access_rec::kEntries; ++i) {
    const std::size_t at = access_rec::kFirstEntry + i * access_rec::kEntrySize;
    // A record shorter than the full table ends the search at its last whole entry.
    if (at + access_rec::kEntrySize > rec.size()) break;
    const auto entry = std::span<const std::uint8_t>(rec).subspan(at, access_rec::kEntrySize);
    // The length test keeps a rep code that is too short from matching an entry.
    if (rep.size() == access_rec::rep_code.width && bytes::raw_text(entry, access_rec::rep_code) == rep) {
      s.access_level = clamped_level(bytes::get_i16(entry, access_rec::kLevel));
      // This may resize rep_code, which rep points into, so rep must not be used after it. The
      // return follows at once.
      set_group_letter(s, static_cast<char>(entry[access_rec::group_letter.offset]));
      return true;
    }
  }
  screen::message_box(kMsgNotAuthorised, {trimmed(name)});
  drop_database(s);
  draw_title_line(s);
  return false;
}

bool select_database(SessionState& s, std::string_view name, MacroPlayer* player) {
  // A string of its own, so the name stays valid while the session's fields are overwritten below,
  // even if the caller passed a view of one of them.
  const std::string db = padded_database_name(name);
  store::DataFile volume(cat::kVolumeFile, recmgr::kOpenNormal, kOpenVolumeLabel);
  if (!volume.has(volume_key(catalogue_rec::kPrefix, db))) {
    screen::message_box(kMsgNoSuchDatabase);
    drop_database(s);
    set_group_letter(s, ' ');
    return false;
  }

  Record rec = volume.record_buffer(volume_rec::kBufferSize);
  s.database_name = db;
  // These are emptied first, so that a missing or too short settings record cannot leave the new
  // database pointing at the previous one's directories.
  s.company_name.clear();
  s.database_directory.clear();
  s.activity_directory.clear();
  s.letters_directory.clear();
  if (volume.read(volume_key(volume_rec::kSettingsPrefix, db), rec)) {
    take_database_settings(rec, kLevelWhenNotDigit, s);
    s.database_name = db;  // the key's name, whatever the record's own copy says
  }

  if (volume.read(volume_key(control_rec::kDatabasePrefix, db), rec)) {
    // The smaller of the two sizes is copied, so neither the record nor the session's buffer is
    // overrun.
    std::memcpy(s.control_record.data(), rec.data(), std::min(rec.size(), s.control_record.size()));
  } else {
    screen::message_box(kMsgNoControlRecord);
  }
  if (company_database(s) && volume.read(volume_key(control_rec::kCompanyPrefix, db), rec, "read VOL"))
    std::memcpy(s.company_control_record.data(), rec.data(), std::min(rec.size(), s.company_control_record.size()));

  s.record_number_prefix.clear();
  if (volume.read(volume_key(numbering_rec::kPrefix, db), rec))
    s.record_number_prefix = std::string(bytes::text(rec, numbering_rec::record_number_prefix));

  s.rep_control = volume.has(volume_key(access_rec::kPrefix, db)) ? 1 : 0;
  // Closed before the diskette check, which may wait a long time for the user.
  volume.close();

  // A playing macro keeps its set, since replacing the macros would pull them away from under the
  // player. A null player skips the loading.
  if (player != nullptr && !player->playing()) player->set_macros(load_macros("KW3.MAC", s.database_directory));
  // The answer is not used: the database stays selected even after Esc, and needs_database repeats
  // the check when an item wants the data.
  diskette_check(s);
  return true;
}

// Directories on other drives pass at once. For A and B the label is read again after each
// message, so a changed diskette is noticed.
bool diskette_check(const SessionState& s) {
  const char drive = os::drive_letter(s.database_directory);
  if (drive != 'A' && drive != 'B') return true;
  for (;;) {
    if (right_diskette_in(drive, s)) return true;
    if (screen::message_box(kMsgWrongDiskette, {trimmed(s.database_name), drive}) == terminal::kEsc) return false;
  }
}

void choose_database(SessionState& s, bool by_list, MacroPlayer* player) {
  std::array<std::uint8_t, volume_rec::kNameWidth> name{};
  name.fill(' ');
  if (by_list) {
    const screen::LookupSpec spec{std::string(cat::kVolumeFile), std::string(catalogue_rec::kPrefix),
                                  static_cast<int>(catalogue_rec::description.offset),
                                  static_cast<int>(catalogue_rec::description.width), 0, 0};
    terminal::Key ending = 0;
    screen::pick_from_list(spec, bytes::Bytes(name), static_cast<int>(name.size()), kDatabaseListTitle, ending);
    // Leaving the list with any key but Enter keeps the current database and rights untouched.
    if (ending != terminal::kEnter) return;
  } else {
    for (;;) {
      // An unknown name brings the window back without a message, and it starts blank again. The
      // loop ends with a name found in the catalogue, or with Esc or a blank entry, which return
      // without a change.
      if (!ask_new_name(bytes::Bytes(name), {0, name.size()}, kDatabaseNameLabel, kDatabaseNameRow)) return;
      store::DataFile volume(cat::kVolumeFile, recmgr::kOpenNormal, kOpenVolumeLabel);
      const std::string_view typed(reinterpret_cast<const char*>(name.data()), name.size());
      if (volume.has(volume_key(catalogue_rec::kPrefix, typed))) break;
    }
  }
  const std::string chosen(reinterpret_cast<const char*>(name.data()), name.size());
  // An Enter in the list that delivered no name stops here, before the access check could alter
  // the session.
  if (bytes::blank_or_nul(chosen)) return;
  if (database_allowed(s, chosen)) select_database(s, chosen, player);
  // Characters compare by code, so a list key of '5' is lowered to '2', while the '1' set for a
  // company database stays.
  s.default_list_key = std::min(s.default_list_key, '2');
  draw_title_line(s);
}

bool needs_database(SessionState& s) {
  if (s.database_name == kNoDatabase) {
    screen::message_box(kMsgNoDatabaseOpen);
    // Level and group letter are cleared as well, so no rights from an earlier database outlast
    // it.
    s.access_level = 0;
    set_group_letter(s, ' ');
    return false;
  }
  return diskette_check(s);
}

}  // namespace core
