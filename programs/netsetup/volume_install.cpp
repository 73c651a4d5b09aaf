// Installing VOLUME.SAV (see volume_install.h).
#include "programs/netsetup/volume_install.h"

#include <algorithm>
#include <vector>

#include "layouts/volume_save_layout.h"
#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace netsetup {
namespace {

namespace vs = core::volume_save_rec;
namespace vr = core::volume_rec;

// Only the first two characters of the key decide, so whatever follows them does not matter; a
// shorter key is compared as it is.
bool sets_directories(std::string_view key) {
  const std::string_view prefix = key.substr(0, 2);
  return std::find(vs::kDirectoryPrefixes.begin(), vs::kDirectoryPrefixes.end(), prefix) != vs::kDirectoryPrefixes.end();
}

// Raises the record's length word to at least length.
void lengthen(std::vector<std::uint8_t>& record, std::size_t length) {
  // A record already longer keeps its length, so nothing at its end is cut off. The word is 16
  // bits wide, so length must not exceed 65535.
  if (bytes::record_length_word(record) < length) bytes::put_u16(record, 0, static_cast<std::uint16_t>(length));
}

// The buffer must already reach the end of the directories area, since the vector is never resized
// here. The old length has to be taken before lengthen changes the length word, or the added bytes
// could no longer be told from the record's own.
void set_directories(std::vector<std::uint8_t>& record, std::string_view directory) {
  const std::size_t end = vs::directories.offset + vs::directories.width;
  // New bytes of a lengthened record are blank, like every text field left empty.
  const std::size_t old_length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  // Starting at 2 at the earliest keeps the blanks out of the length word itself.
  if (old_length < end) std::fill(record.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(old_length, 2)),
                                  record.begin() + static_cast<std::ptrdiff_t>(end), ' ');
  lengthen(record, end);
  // The area is emptied as a whole before its three fields are filled, so no directory saved with
  // the record survives in it.
  bytes::set_text(record, vs::directories, "");
  for (const bytes::Field f : {vr::database_directory, vr::activity_directory, vr::letters_directory})
    bytes::set_text(record, f, directory);
}

// A number of 0 stands for a file that was not opened; install_volumes relies on this when it
// closes them.
struct OpenFiles {
  int volume = 0, save = 0, menu = 0;
};

// Files each record by its key: code_menu_key decides between MENU.SYS and VOLUME.SYS. A failure
// returns at once with the counts so far, and records already written stay written. The files
// remain open for the caller to close.
InstallReport copy_records(const OpenFiles& files, std::string_view directory, const KeyShown& shown) {
  InstallReport report;
  const store::OpenFileBlock* save = store::file_block(files.save);
  const std::size_t key_length = save != nullptr ? static_cast<std::size_t>(save->key_length) : vs::kKeyLength;
  std::vector<std::uint8_t> record(std::max<std::size_t>(kRecordBuffer, save != nullptr ? save->record_length : 0));
  std::vector<std::uint8_t> key_bytes(key_length);
  const std::int16_t started = store::check_io("start", files.save, store::start_read(files.save, 0, ""));
  // Status 4 is let through as well: the first read in the loop then decides how the copying ends.
  if (started != 0 && started != 4) {
    report.result = InstallResult::kStopped;
    return report;
  }
  for (;;) {
    // A read may fill less than the buffer. Without the zeros, the tail of the previous record
    // would follow a short one and become part of it when it is lengthened.
    std::fill(record.begin(), record.end(), 0);
    const std::int16_t status = store::check_io("read forward", files.save, store::read_forward(files.save, 0, record));
    // The one way out of the loop that leaves the result at kInstalled.
    if (status == 9) break;
    if (status != 0) {
      report.result = InstallResult::kStopped;
      return report;
    }
    // Without its key the record cannot be filed: stop rather than write it under a wrong one.
    if (store::check_io("read key", files.save, store::current_key(files.save, key_bytes)) != 0) {
      report.result = InstallResult::kStopped;
      return report;
    }
    const std::string key(key_bytes.begin(), key_bytes.end());
    // The length word counts its own two bytes: with a 20-character key, a length of 21 is skipped
    // and 22 is copied.
    if (bytes::record_length_word(record) < 2 + key_length) {
      ++report.skipped;
      continue;
    }
    std::string written = code_menu_key(key);
    int file = files.menu;
    if (!written.empty()) {
      // Lengthened first, so that the key set next lies within the length that is written.
      lengthen(record, vs::menu_key.offset + vs::menu_key.width);
      bytes::set_text(record, vs::menu_key, written);
    } else {
      written = key;
      file = files.volume;
      if (sets_directories(key)) set_directories(record, directory);
    }
    // Shown before the write, so when a write fails the last key shown is the one that failed.
    if (shown) shown(written);
    if (store::check_io("write", file, store::write_record(file, written, record)) != 0) {
      report.result = InstallResult::kStopped;
      return report;
    }
    ++report.copied;
  }
  return report;
}

}  // namespace

std::string save_file_path(std::string_view subdirectory) {
  return std::string(subdirectory) + "\\" + std::string(vs::kFileName);
}

// The mark alone tells a code menu. A key with database name SALES and mark C1 gives "CODES     "
// followed by SALES; with C2 it gives "MORE CODES" followed by SALES. The name is taken at its
// full field width, blanks included.
std::string code_menu_key(std::string_view save_key) {
  const std::string_view mark = bytes::raw_text({reinterpret_cast<const std::uint8_t*>(save_key.data()), save_key.size()},
                                                vs::code_menu_mark);
  std::string_view menu;
  if (mark == vs::kCodesMark) menu = core::kCodesMenu;
  else if (mark == vs::kMoreCodesMark) menu = core::kMoreCodesMenu;
  else return {};
  return std::string(menu) + std::string(save_key.substr(vs::database_name.offset, vs::database_name.width));
}

InstallReport install_volumes(std::string_view subdirectory, std::string_view directory, const KeyShown& shown) {
  if (directory.size() > vr::database_directory.width) return {InstallResult::kPathTooLong, 0, 0};
  // VOLUME.SYS and MENU.SYS are opened with the BTPARMS.SYS of their directory in any case.
  store::init_file_table().ignore();
  OpenFiles files;
  // Checked directly instead of through check_io, so that a missing VOLUME.SYS comes back as a
  // result the caller can explain.
  if (store::open_file(files.volume, "VOLUME.SYS", recmgr::kOpenNormal) != 0) {
    store::close_all_files().ignore();  // a failure is shown by close_all_files itself
    return {InstallResult::kNoVolumeFile, 0, 0};
  }
  const std::string save_path = save_file_path(subdirectory);
  // Starts as kStopped, which stands if either open below fails; MENU.SYS is not tried when
  // VOLUME.SAV does not open.
  InstallReport report{InstallResult::kStopped, 0, 0};
  if (store::check_io("open volume.sav", files.save, store::open_file(files.save, save_path, recmgr::kOpenReadOnly)) == 0 &&
      store::check_io("open menu.sys", files.menu, store::open_file(files.menu, "MENU.SYS", recmgr::kOpenNormal)) == 0)
    report = copy_records(files, directory, shown);
  // A failed close turns even a complete copy into kStopped, while the counts stay as they were.
  for (int file : {files.save, files.menu, files.volume})
    if (file != 0 && store::check_io("close", file, store::close_file(file)) != 0) report.result = InstallResult::kStopped;
  store::close_all_files().ignore();  // a failure is shown by close_all_files itself
  return report;
}

}  // namespace netsetup
