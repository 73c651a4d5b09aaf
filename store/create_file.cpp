// Data file creation and registration; see create_file.h.
#include "store/create_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"
#include "platform/recmgr/recmgr.h"
#include "layouts/create_file_layout.h"
#include "store/file_catalogue.h"
#include "layouts/file_parameter_layout.h"
#include "store/file_paths.h"
#include "store/record_manager.h"

namespace store {
namespace {

namespace fp = file_parameter_rec;
namespace fs = file_spec;

// Works out the record and page sizes of a new keyed file, has the record manager create it, and
// then enters it in the parameter file of its directory. create_file drives the path: file_layout
// computes the sizes, the specification block is filled from them, and register_file writes the
// entry. When the parameter file is missing, register_file calls create_file again for it, and
// that inner call ends without registering anything. Statuses are returned to the caller, with 0
// for success.
constexpr int kMinimumPage = 512;
constexpr int kMaximumPage = 4096;
constexpr int kPageStep = 512;
constexpr int kPageOverhead = 6;
constexpr int kKeysPerPage = 8;
constexpr int kLargeFilePage = 1024;

// Equal length plus containment amounts to equality without regard to case; a longer name that
// merely contains it does not count.
bool is_parameter_file_name(std::string_view name) {
  return name.size() == catalogue::kFileParameterFile.size() &&
         bytes::contains_folded(name, catalogue::kFileParameterFile);
}

// The parameter file's own name contains "PARM", so it can be created without UPPER.ALT being
// present.
bool uses_collating_sequence(std::string_view name) {
  return !bytes::contains_folded(name, "DDB") && !bytes::contains_folded(name, "CODES") &&
         !bytes::contains_folded(name, "PARM");
}

// Reads UPPER.ALT of the current directory whole into out.
std::int16_t read_collating_sequence(std::span<std::uint8_t> out) {
  std::string path = os::linux_path(catalogue::kCollatingSequenceFile);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kCollatingFileUnreadable;
  std::size_t have = 0;
  // A read may deliver fewer bytes than asked for, so reading goes on until out is full. An
  // interrupted read is repeated; end of file or an error leaves have short, which is reported
  // below once the descriptor is closed.
  while (have < out.size()) {
    ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  int closed = ::close(fd);
  if (have < out.size()) return kCollatingFileUnreadable;
  if (closed != 0) return static_cast<std::int16_t>(kCollatingFileCloseBase + closed);
  return 0;
}

std::int16_t open_direct(recmgr::PositionBlock& pos, std::string_view path) {
  std::vector<std::uint8_t> key = path_key(path);
  std::uint16_t length = 0;
  return record_manager_call(recmgr::kOpen, pos, {}, length, key, recmgr::kOpenNormal);
}

std::int16_t close_direct(recmgr::PositionBlock& pos) {
  std::uint16_t length = 0;
  std::array<std::uint8_t, 1> unused{};
  return record_manager_call(recmgr::kClose, pos, {}, length, unused, 0);
}

// Inserts the file's parameter record into BTPARMS.SYS of its directory, or updates the one there.
std::int16_t register_file(std::string_view path, const FileLayout& layout, int key_length) {
  std::string parameter_path(directory_part(path));
  parameter_path += catalogue::kFileParameterFile;

  recmgr::PositionBlock pos{};
  std::int16_t status = open_direct(pos, parameter_path);
  if (status == recmgr::kFileNotFound) {
    status = create_file(parameter_path, catalogue::kFileParameterKeyLength, catalogue::kFileParameterRecordLength,
                         catalogue::kFileParameterRecordLength);
    if (status != 0) return status;
  } else if (status == 0) {
    // Closed here so that both branches, file found and file just created, arrive at the same open
    // below.
    close_direct(pos);
  } else {
    return status;
  }
  status = open_direct(pos, parameter_path);
  if (status != 0) return status;

  std::array<std::uint8_t, fp::kSize> rec{};
  std::string key = catalogue::file_parameter_key(name_part(path));
  bytes::put_u16(rec, fp::length_word.offset, static_cast<std::uint16_t>(fp::kSize));
  bytes::set_text(rec, fp::name, key);
  bytes::put_u16(rec, fp::key_length.offset, static_cast<std::uint16_t>(key_length));
  // This field takes the fixed part computed by file_layout, not the caller's minimum: lengths 50
  // and 200 are entered as 54 and 200.
  bytes::put_u16(rec, fp::minimum_length.offset, static_cast<std::uint16_t>(layout.record_length));
  bytes::put_u16(rec, fp::maximum_length.offset, static_cast<std::uint16_t>(layout.maximum_length));
  bytes::put_u16(rec, fp::user_count.offset, 0);

  std::array<std::uint8_t, catalogue::kFileParameterKeyLength> key_bytes{};
  // The key buffer is handed to each call as writable storage, so it is refilled before every one.
  // The copy has no bound of its own: key must not be longer than key_bytes.
  auto reset_key = [&] { std::copy(key.begin(), key.end(), key_bytes.begin()); };
  reset_key();
  std::uint16_t length = static_cast<std::uint16_t>(rec.size());
  status = record_manager_call(recmgr::kInsert, pos, rec, length, key_bytes, 0);
  // An entry for this name already exists. It is read first so that the update has a record to
  // work on in the same position block; its contents are not merged, so rec replaces them whole,
  // including a user count of 0.
  if (status == recmgr::kDuplicateKey) {
    std::array<std::uint8_t, fp::kSize> old{};
    std::uint16_t got = static_cast<std::uint16_t>(old.size());
    reset_key();
    status = record_manager_call(recmgr::kGetEqual, pos, old, got, key_bytes, 0);
    if (status == 0) {
      length = static_cast<std::uint16_t>(rec.size());
      reset_key();
      status = record_manager_call(recmgr::kUpdate, pos, rec, length, key_bytes, 0);
    }
  }
  std::int16_t closed = close_direct(pos);
  // An earlier failure outranks the result of the close, which counts only when the entry was
  // written.
  return status != 0 ? status : closed;
}

}  // namespace

FileLayout file_layout(std::string_view name, int key_length, int maximum_length, int minimum_length) {
  FileLayout layout;
  // A maximum of 0 selects an order file, whose two lengths are both derived from the key length;
  // the minimum passed in is then ignored.
  layout.order_file = maximum_length == 0;
  if (layout.order_file) maximum_length = minimum_length = key_length + catalogue::kOrderRecordExtra;
  layout.maximum_length = maximum_length;
  layout.minimum_length = minimum_length;
  // With differing lengths the fixed part is the minimum plus 4: 50 and 200 give 54 and a variable
  // file. A minimum of 96 with a maximum of 100 gives 100, equal to the maximum, so that file is
  // fixed-length.
  layout.record_length = maximum_length == minimum_length ? maximum_length : minimum_length + 4;
  layout.variable = layout.record_length != maximum_length;

  int page = kMinimumPage;
  if (layout.record_length > 0) {
    int least_waste = -1;
    // Picks the page that leaves the fewest bytes over after whole records. For a record length of
    // 200, page 512 leaves 506 % 200 = 106 and page 1024 leaves 1018 % 200 = 18, the least of all
    // sizes, so 1024 wins. On a tie the smaller page stays, because only a strictly lower waste
    // replaces it.
    for (int size = kMinimumPage; size <= kMaximumPage; size += kPageStep) {
      int waste = (size - kPageOverhead) % layout.record_length;
      if (least_waste < 0 || waste < least_waste) {
        least_waste = waste;
        page = size;
      }
    }
  }
  // The page must hold at least 8 keys: with a key of 100 bytes, 512 / 100 is 5, so the page grows
  // to 1024. The test on key_length also prevents a division by zero.
  if (key_length > 0)
    while (page / key_length < kKeysPerPage) page += kPageStep;
  if (page > kMaximumPage) page = kMaximumPage;
  // One step is added when the longest record exceeds the usable page: at page 512 and maximum
  // 600, 506 is less than 600, so the page becomes 1024.
  if (layout.variable && page - kPageOverhead < maximum_length) page += kPageStep;
  if (bytes::contains_folded(name, "P1.DAT") || bytes::contains_folded(name, "P2.DAT") ||
      bytes::contains_folded(name, "PX.TMP"))
    page = std::max(page, kLargeFilePage);
  layout.page_size = page;
  return layout;
}

recmgr::Status create_file(std::string_view path, int key_length, int maximum_length, int minimum_length) {
  if (key_length < 1 || key_length > static_cast<int>(recmgr::kMaxKeyLength)) return recmgr::kInvalidKeyLength;
  const std::string_view name = name_part(path);
  FileLayout layout = file_layout(name, key_length, maximum_length, minimum_length);
  // Checked after file_layout, which replaces the 0 lengths of an order file, and before the
  // lengths are narrowed to 16 bits below.
  if (layout.minimum_length > layout.maximum_length || layout.maximum_length > 0xFFFF)
    return recmgr::kInvalidRecordLength;

  std::array<std::uint8_t, fs::kLengthWithSequence> spec{};
  bytes::put_u16(spec, fs::record_length.offset, static_cast<std::uint16_t>(layout.record_length));
  bytes::put_u16(spec, fs::page_size.offset, static_cast<std::uint16_t>(layout.page_size));
  bytes::put_u16(spec, fs::key_count.offset, 1);
  bytes::put_u16(spec, fs::file_flags.offset, layout.variable ? fs::kVariableLengthFlags : 0);
  bytes::put_u16(spec, fs::key_position.offset,
                 static_cast<std::uint16_t>(layout.order_file ? catalogue::kOrderKeyPosition : catalogue::kDataKeyPosition));
  bytes::put_u16(spec, fs::key_length.offset, static_cast<std::uint16_t>(key_length));
  // The shorter length leaves the sequence area out of the specification; it is raised only once
  // the sequence has been read in full.
  std::uint16_t length = static_cast<std::uint16_t>(fs::kLengthWithoutSequence);
  if (uses_collating_sequence(name)) {
    bytes::put_u16(spec, fs::key_flags.offset, fs::kAlternateCollatingFlag);
    std::int16_t status = read_collating_sequence(
        std::span<std::uint8_t>(spec).subspan(fs::collating_sequence.offset, fs::collating_sequence.width));
    if (status != 0) return status;
    length = static_cast<std::uint16_t>(fs::kLengthWithSequence);
  }

  std::vector<std::uint8_t> key = path_key(path);
  recmgr::PositionBlock pos{};
  std::uint16_t data_length = length;
  std::int16_t status = record_manager_call(recmgr::kCreate, pos, spec, data_length, key, 0);
  // Here a rejected key length is answered by enlarging the page and trying again, as long as the
  // size still fits its 16-bit field. data_length is set anew each time because the call receives
  // it as a variable it may change.
  while (status == recmgr::kInvalidKeyLength && layout.page_size + kPageStep <= 0xFFFF) {
    layout.page_size += kPageStep;
    bytes::put_u16(spec, fs::page_size.offset, static_cast<std::uint16_t>(layout.page_size));
    data_length = length;
    status = record_manager_call(recmgr::kCreate, pos, spec, data_length, key, 0);
  }
  if (status != 0) return status;
  // This ends the recursion: registering the parameter file in itself would lead back into
  // register_file.
  if (is_parameter_file_name(name)) return 0;
  // The data file already exists at this point, so a failure status from here does not mean that
  // nothing was created.
  return register_file(path, layout, key_length);
}

}  // namespace store
