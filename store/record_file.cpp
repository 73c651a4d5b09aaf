// The record file layer; see record_file.h for what callers rely on.
//
// Invariants kept here:
//  - an entry of the table is empty or holds a block whose position block the record manager
//    opened; a failed open leaves the entry empty and the engine handle closed;
//  - a block's scratch buffer is the only buffer handed to the record manager for record data, and
//    it is always at least the file's record length, so no answer of the engine is ever copied
//    into a caller's buffer beyond its span;
//  - in network mode, a user count raised by an open is lowered again by its close, or at once
//    when the open fails after raising it.
#include "store/record_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/file_catalogue.h"
#include "layouts/file_parameter_layout.h"
#include "store/file_paths.h"
#include "layouts/create_file_layout.h"
#include "platform/recmgr/file_definition.h"
#include "store/record_manager.h"
#include "store/store_screen.h"

namespace store {
namespace {

namespace fp = file_parameter_rec;

struct Entry {
  std::unique_ptr<OpenFileBlock> block;
  std::vector<std::uint8_t> scratch;
  // The length of the record that lock_record read into the scratch buffer, while it is still
  // there and the engine still stands on it; 0 otherwise. A record this user holds locked cannot
  // be changed by anybody else (their Update and Delete answer 84), so a read of the locked key
  // straight after the lock is answered from this copy instead of reading the record again.
  std::uint16_t locked_copy = 0;
  // The record manager's cursor on this file still stands where the last sequential step of the
  // file left it: nothing else has been asked of the file since. Cleared by every call that moves
  // the cursor.
  bool cursor_on_sequence = false;
  // One bit a key number: the key is unique and cannot be changed by an update (from Stat). On
  // such a key, re-positioning on the stored position before the next step gives the same answer
  // as stepping on from the cursor, as long as the cursor still stands there: the record can only
  // have been deleted since, and the first record after a unique key's value is the same whether
  // it is found from the deleted record's entry or from its key.
  std::uint32_t steady_keys = 0;
};

std::array<Entry, kFileTableSize> table;
bool table_initialised = false;
int users = 1;

char fold(char c) {
  if (c == '/') return '\\';
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_path_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// The open path ends with the requested one, and what precedes it (if anything) ends a directory.
bool ends_with_path(std::string_view open_path, std::string_view requested) {
  if (requested.empty() || requested.size() > open_path.size()) return false;
  std::size_t start = open_path.size() - requested.size();
  if (!same_path_text(open_path.substr(start), requested)) return false;
  if (start == 0) return true;
  char before = open_path[start - 1];
  return before == '\\' || before == '/' || before == ':';
}

bool is_parameter_file(std::string_view path) {
  return same_path_text(name_part(path), catalogue::kFileParameterFile);
}

bool in_range(int n) { return n >= kFirstFileNumber && n <= kLastFileNumber; }

// The entry of an open file, or the status that refuses the number.
Entry* entry_of(int n, std::int16_t& status) {
  if (!in_range(n)) {
    status = kBadFileNumber;
    return nullptr;
  }
  if (!table[static_cast<std::size_t>(n)].block) {
    status = kFileNotOpen;
    return nullptr;
  }
  status = 0;
  return &table[static_cast<std::size_t>(n)];
}

// Grows the scratch buffer to hold at least size bytes (and a 4-byte position).
bool ensure_scratch(Entry& e, std::size_t size) {
  size = std::max<std::size_t>(size, 4);
  if (e.scratch.size() >= size) return true;
  try {
    e.scratch.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A key handed in: cleared, then cut to the file's key length (and to the key buffer).
Key make_key(std::string_view key, std::size_t limit) {
  Key k{};
  std::size_t n = std::min({key.size(), limit, kKeySize});
  if (n > 0) std::memcpy(k.data(), key.data(), n);
  return k;
}

std::size_t key_limit(const OpenFileBlock& b) { return static_cast<std::size_t>(std::max(b.key_length, 0)); }

// One record manager call on the block's file with its scratch buffer as data; length is the
// data length in (for writes, the bytes filled in) and out.
std::int16_t call_on(Entry& e, std::int16_t op, std::uint16_t& length, Key& key, std::int16_t key_number) {
  e.locked_copy = 0;
  e.cursor_on_sequence = false;
  return record_manager_call(op, e.block->position_block, e.scratch, length, key, key_number);
}

// A Get into the scratch buffer at the file's record length.
std::int16_t get_record(Entry& e, std::int16_t op, Key& key, std::int16_t key_number, std::uint16_t& got) {
  OpenFileBlock& b = *e.block;
  if (!ensure_scratch(e, static_cast<std::size_t>(b.record_length))) return kNoMemoryForReadBuffer;
  got = static_cast<std::uint16_t>(b.record_length);
  return call_on(e, op, got, key, key_number);
}

// Copies the record just read (as many bytes as its length word says, at most what was read) to
// the caller: 22 when the caller's buffer cannot hold it all.
std::int16_t copy_out(const Entry& e, std::uint16_t got, std::span<std::uint8_t> out) {
  std::span<const std::uint8_t> rec(e.scratch.data(), std::min<std::size_t>(got, e.scratch.size()));
  std::size_t n = std::min<std::size_t>(bytes::record_length_word(rec), rec.size());
  std::size_t copied = std::min(n, out.size());
  if (copied > 0) std::memcpy(out.data(), rec.data(), copied);
  return copied < n ? static_cast<std::int16_t>(recmgr::kDataBufferTooShort) : std::int16_t{0};
}

// Get Position: the current record's position and, on a key entry, its place among duplicates.
std::int16_t get_position(Entry& e, std::uint32_t& position, std::int64_t& place, bool& has_place) {
  std::array<std::uint8_t, recmgr::kPositionWithPlaceSize> where{};
  std::uint16_t length = where.size();
  Key unused{};
  std::int16_t status = record_manager_call(recmgr::kGetPosition, e.block->position_block, where, length, unused, 0);
  if (status != 0) return status;
  position = bytes::get_u32(where, 0);
  has_place = length >= recmgr::kPositionWithPlaceSize;
  place = has_place ? static_cast<std::int64_t>(bytes::get_u32(where, 4) |
                                                std::uint64_t{bytes::get_u32(where, 8)} << 32)
                    : 0;
  return 0;
}

// Get Position into the block's position field, for a record read by key: reading goes on from
// it, and the place among duplicates that the last step kept belonged to another record.
std::int16_t store_position(Entry& e) {
  OpenFileBlock& b = *e.block;
  std::int64_t place = 0;
  bool has_place = false;
  b.has_sequence_place = false;
  return get_position(e, b.position, place, has_place);
}

// Get Equal on key 0, then Delete: how the layer removes a placeholder.
std::int16_t delete_key(Entry& e, Key key) {
  std::uint16_t got = 0;
  std::int16_t status = get_record(e, recmgr::kGetEqual, key, 0, got);
  if (status != 0) return status;
  std::uint16_t length = 0;
  return call_on(e, recmgr::kDelete, length, key, 0);
}

// The number of the open file whose path is the one asked for, or 0. With allow_suffix an open
// path that ends with the requested one at a directory boundary matches too; an exact match is
// preferred, so that "BTPARMS.SYS" finds the current directory's file before another directory's.
int find_open(std::string_view path, bool allow_suffix) {
  for (int pass = 0; pass < (allow_suffix ? 2 : 1); ++pass) {
    for (int n = kFirstFileNumber; n <= kLastFileNumber; ++n) {
      const auto& block = table[static_cast<std::size_t>(n)].block;
      if (!block) continue;
      if (pass == 0 ? same_path_text(block->path, path) : ends_with_path(block->path, path)) return n;
    }
  }
  return 0;
}

std::int16_t open_unopened(int& file_number, std::string_view path, std::int16_t open_mode);

// Opens (or finds open) the BTPARMS.SYS of the directory of path. Only the same path counts as
// open here: the parameter file of the current directory must never be taken for another
// directory's one that happens to be open under a longer path, nor the other way round.
std::int16_t open_parameter_file(std::string_view path, int& parameter_file) {
  std::string parameter_path(directory_part(path));
  parameter_path += catalogue::kFileParameterFile;
  parameter_file = find_open(parameter_path, false);
  if (parameter_file != 0) return 0;
  return open_unopened(parameter_file, parameter_path, recmgr::kOpenNormal);
}

// Reads the parameter record of the file named by path: 12 when it has none.
std::int16_t read_parameters(int parameter_file, std::string_view path, std::span<std::uint8_t> rec) {
  std::int16_t status = read_record(parameter_file, catalogue::file_parameter_key(name_part(path)), rec);
  return status == recmgr::kKeyNotFound ? kNoParameterRecord : status;
}

// A parameter record locked by another workstation is tried again this many times, waiting a
// little longer each time up to the longest wait: about three seconds in all.
constexpr int kCountLockAttempts = 200;
constexpr int kLongestCountWaitMs = 16;

// Reads the parameter record of the file named by path into rec and writes it back with its user
// count moved by delta (never below 0): how an open raises the count and a close lowers it.
//
// Workstations open and close the same file at the same moment, so the read, the change and the
// write are made under the record's own lock. Without it two openers could both read 3 and both
// write 4, and one's Update would meet the lock the other's write holds for its length and answer
// 84, an answer meant for a record a user is editing. An opener holds the lock only for the one
// Update, so here a lock held by another is waited for (briefly), unlike a user's edit lock; it is
// released before returning, whatever happened. Callers never lock BTPARMS.SYS records through
// lock_record, so taking the handle's single lock here gives up none of theirs.
std::int16_t change_user_count(int parameter_file, std::string_view path, int delta, std::span<std::uint8_t> rec) {
  std::int16_t status = 0;
  Entry* e = entry_of(parameter_file, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  b.current_key = make_key(catalogue::file_parameter_key(name_part(path)), key_limit(b));

  std::uint16_t got = 0;
  int wait_ms = 1;
  for (int attempt = 0;; ++attempt) {
    Key key = b.current_key;
    status = get_record(*e, recmgr::kGetEqualSingleNoWaitLock, key, 0, got);
    if (status != recmgr::kRecordInUse || attempt + 1 >= kCountLockAttempts) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    wait_ms = std::min(wait_ms * 2, kLongestCountWaitMs);
  }
  if (status == recmgr::kKeyNotFound) return kNoParameterRecord;
  if (status != 0) return status;

  std::int16_t result = 0;
  std::span<std::uint8_t> held(e->scratch.data(), std::min<std::size_t>(got, e->scratch.size()));
  if (held.size() < fp::user_count.offset + 2) {
    result = recmgr::kDataBufferTooShort;
  } else {
    int count = std::max(0, static_cast<int>(bytes::get_u16(held, fp::user_count.offset)) + delta);
    bytes::put_u16(held, fp::user_count.offset, static_cast<std::uint16_t>(count));
    // The caller's copy first: a record it cannot hold is answered before anything is written.
    result = copy_out(*e, got, rec);
    if (result == 0) result = store_position(*e);
    std::uint16_t length = got;
    Key key = b.current_key;
    if (result == 0) result = call_on(*e, recmgr::kUpdate, length, key, 0);
  }
  std::uint16_t length = 0;
  Key unused{};
  const std::int16_t unlocked = record_manager_call(recmgr::kUnlock, b.position_block, {}, length, unused, 0);
  return result != 0 ? result : unlocked;
}

// Moves the user count of the file named by path: for a close, or to undo an open.
std::int16_t move_user_count(std::string_view path, int delta) {
  int parameter_file = 0;
  std::int16_t status = open_parameter_file(path, parameter_file);
  if (status != 0) return status;
  std::array<std::uint8_t, fp::kSize> rec{};
  return change_user_count(parameter_file, path, delta, rec);
}

void free_entry(int n) {
  table[static_cast<std::size_t>(n)].block.reset();
  table[static_cast<std::size_t>(n)].scratch.clear();
  table[static_cast<std::size_t>(n)].locked_copy = 0;
}

std::int16_t read_sequential(int file_number, int order_file, std::span<std::uint8_t> record, bool forward);

}  // namespace

void set_user_count(int count) { users = count; }
int user_count() { return users; }
bool network_mode() { return users > 1; }

bool file_table_initialised() { return table_initialised; }

const OpenFileBlock* file_block(int file_number) {
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  return e != nullptr ? e->block.get() : nullptr;
}

recmgr::Status init_file_table() {
  for (int n = 0; n < kFileTableSize; ++n) free_entry(n);
  table_initialised = true;
  int parameter_file = 0;
  return open_file(parameter_file, catalogue::kFileParameterFile, recmgr::kOpenNormal);
}

recmgr::Status open_file(int& file_number, std::string_view path, std::int16_t open_mode) {
  file_number = find_open(path, true);
  if (file_number != 0) return kAlreadyOpen;
  const std::int16_t status = open_unopened(file_number, path, open_mode);
  if (status != 0) note_failed_open(status, path);
  return status;
}

namespace {

std::int16_t open_unopened(int& file_number, std::string_view path, std::int16_t open_mode) {
  file_number = 0;
  const bool parameter_file_itself = is_parameter_file(path);
  std::array<std::uint8_t, fp::kSize> parameters{};
  bool count_raised = false;
  std::int16_t status = 0;
  if (!parameter_file_itself) {
    int parameter_file = 0;
    status = open_parameter_file(path, parameter_file);
    if (status != 0) return status;
    if (network_mode()) {
      int delta = open_mode == recmgr::kOpenNormal ? 1 : 0;
      status = change_user_count(parameter_file, path, delta, parameters);
      if (status != 0) return status;
      count_raised = delta > 0;
    } else {
      status = read_parameters(parameter_file, path, parameters);
      if (status != 0) return status;
    }
  }
  // From here on a failure gives back the count it raised.
  auto fail = [&](std::int16_t why) {
    if (count_raised) move_user_count(path, -1);
    return why;
  };

  int n = kFirstFileNumber;
  while (n <= kLastFileNumber && table[static_cast<std::size_t>(n)].block) ++n;
  if (n > kLastFileNumber) return fail(kNoFreeEntry);
  Entry& e = table[static_cast<std::size_t>(n)];
  e.block.reset(new (std::nothrow) OpenFileBlock{});
  if (!e.block) return fail(kNoMemoryForBlock);
  OpenFileBlock& b = *e.block;
  try {
    b.path = std::string(path);
  } catch (const std::bad_alloc&) {
    free_entry(n);
    return fail(kNoMemoryForBlock);
  }

  std::vector<std::uint8_t> path_bytes = path_key(path);
  std::uint16_t no_data = 0;
  status = record_manager_call(recmgr::kOpen, b.position_block, {}, no_data, path_bytes, open_mode);
  if (status != 0) {
    free_entry(n);
    return fail(status);
  }

  b.first_read = true;
  b.key_number = 0;
  b.open_mode = open_mode;
  if (parameter_file_itself) {
    b.record_length = catalogue::kFileParameterRecordLength;
    b.minimum_length = catalogue::kFileParameterRecordLength;
    b.key_length = catalogue::kFileParameterKeyLength;
  } else {
    b.record_length = bytes::get_u16(parameters, fp::maximum_length.offset);
    b.minimum_length = bytes::get_u16(parameters, fp::minimum_length.offset);
    status = file_statistics(n);
    if (status != 0) {
      std::uint16_t length = 0;
      Key unused{};
      // The failure to answer is the statistics'; the close only lets the engine's handle go.
      record_manager_call(recmgr::kClose, b.position_block, {}, length, unused, 0).ignore();
      free_entry(n);
      return fail(status);
    }
  }
  file_number = n;
  return 0;
}

}  // namespace

recmgr::Status close_file(int file_number) {
  if (!in_range(file_number)) return kBadCloseNumber;
  Entry& e = table[static_cast<std::size_t>(file_number)];
  if (!e.block) return kNoFreeEntry;
  OpenFileBlock& b = *e.block;

  std::int16_t result = 0;
  auto keep_first = [&](std::int16_t status) {
    if (result == 0) result = status;
  };
  if (b.placeholder) {
    std::int16_t status = delete_key(e, b.locked_key);
    if (status != recmgr::kKeyNotFound) keep_first(status);
    b.placeholder = false;
  }
  if (b.locked) keep_first(unlock_record(file_number, {}));

  std::uint16_t length = 0;
  Key unused{};
  keep_first(record_manager_call(recmgr::kClose, b.position_block, {}, length, unused, 0));

  const bool counted = network_mode() && b.open_mode == recmgr::kOpenNormal && !is_parameter_file(b.path);
  std::string path = std::move(b.path);
  free_entry(file_number);
  if (counted) keep_first(move_user_count(path, -1));
  return result;
}

recmgr::Status close_all_files() {
  std::int16_t status = 0;
  if (table_initialised) {
    // Closing a data file in network mode may open its BTPARMS.SYS again to lower the user count,
    // so a second pass closes whatever the first one left open. A file the record manager no
    // longer knows (3, after it was stopped) is not an error here. Every file is closed even after
    // a failure, so that none keeps its locks; the first failure is the answer.
    for (int pass = 0; pass < 2; ++pass) {
      for (int n = kFirstFileNumber; n <= kLastFileNumber; ++n) {
        if (!table[static_cast<std::size_t>(n)].block) continue;
        std::int16_t s = close_file(n);
        if (s > 0 && s != recmgr::kFileNotOpen && status == 0) status = s;
      }
    }
  }
  if (status == 0) {
    recmgr::PositionBlock none{};
    std::uint16_t length = 0;
    Key unused{};
    status = record_manager_call(recmgr::kReset, none, {}, length, unused, 0);
  }
  if (status != 0) {
    StoreScreen& screen = store_screen();
    screen.write_at(20, 2, "BTRIEVE ERROR: " + std::to_string(status), StoreTextStyle::attribute_15);
    screen.wait_key();
  }
  return status;
}

namespace {

// The entry of a file about to be read by key, with the key made its current key; nullptr with
// the answer when there is nothing to read. The placeholder this user holds is a reservation, not
// a record: reading its key answers 4.
Entry* entry_for_read(int file_number, std::string_view key, std::int16_t& status) {
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return nullptr;
  OpenFileBlock& b = *e->block;
  b.current_key = make_key(key, key_limit(b));
  if (network_mode() && b.placeholder && b.current_key == b.locked_key) {
    status = recmgr::kKeyNotFound;
    return nullptr;
  }
  return e;
}

}  // namespace

recmgr::Status read_record(int file_number, std::string_view key, std::span<std::uint8_t> record) {
  std::int16_t status = 0;
  Entry* e = entry_for_read(file_number, key, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  std::uint16_t got = e->locked_copy;
  if (got == 0 || !b.locked || b.current_key != b.locked_key) {
    status = get_record(*e, recmgr::kGetEqual, b.current_key, 0, got);
    if (status != 0) return status;
  }
  std::int16_t copied = copy_out(*e, got, record);
  status = store_position(*e);
  return copied != 0 ? copied : status;
}

recmgr::Status read_record(int file_number, std::string_view key) {
  std::int16_t status = 0;
  Entry* e = entry_for_read(file_number, key, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  std::uint16_t length = 0;
  e->locked_copy = 0;  // the engine moves to this key
  e->cursor_on_sequence = false;
  return record_manager_call(recmgr::kGetEqualKeyOnly, b.position_block, {}, length, b.current_key, 0);
}

recmgr::Status write_record(int file_number, std::string_view key, std::span<const std::uint8_t> record) {
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  if (b.open_mode == recmgr::kOpenReadOnly) return kReadOnlyFile;
  b.current_key = make_key(key, key_limit(b));

  // A record must hold its length word and lie wholly in the caller's buffer; one longer than the
  // file's record length could be stored but never read back, so it is refused as well.
  const std::size_t length_word = bytes::record_length_word(record);
  if (record.size() < 2 || length_word > record.size() ||
      length_word > static_cast<std::size_t>(std::max(b.record_length, 0)))
    return recmgr::kDataBufferTooShort;
  const std::size_t write_length = std::max(length_word, static_cast<std::size_t>(std::max(b.minimum_length, 0)));
  if (write_length > 0xFFFF) return recmgr::kDataBufferTooShort;

  std::uint16_t got = 0;
  status = get_record(*e, recmgr::kGetEqual, b.current_key, 0, got);
  std::int16_t op = 0;
  if (status == recmgr::kKeyNotFound) {
    op = recmgr::kInsert;
  } else if (status == 0) {
    op = recmgr::kUpdate;
  } else {
    return status;
  }
  if (!ensure_scratch(*e, write_length)) return kNoMemoryForReadBuffer;
  // Raised to the minimum, the record takes the bytes that follow in the caller's buffer, and
  // zeros where the buffer ends.
  std::fill(e->scratch.begin(), e->scratch.end(), std::uint8_t{0});
  std::memcpy(e->scratch.data(), record.data(), std::min(write_length, record.size()));
  std::uint16_t length = static_cast<std::uint16_t>(write_length);
  status = call_on(*e, op, length, b.current_key, 0);
  if (status == 0 && b.placeholder && b.current_key == b.locked_key) b.placeholder = false;
  return status;
}

recmgr::Status delete_record(int file_number, std::string_view key) {
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  if (b.open_mode == recmgr::kOpenReadOnly) return kReadOnlyFile;
  b.current_key = make_key(key, key_limit(b));
  status = delete_key(*e, b.current_key);
  // Only the placeholder's own key ends the reservation; deleting another record leaves it to be
  // removed at unlock.
  if (status == 0 && b.current_key == b.locked_key) b.placeholder = false;
  return status;
}

recmgr::Status lock_record(int file_number, std::string_view key) {
  if (!network_mode()) return 0;
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  b.current_key = make_key(key, key_limit(b));

  std::uint16_t got = 0;
  Key k = b.current_key;
  status = get_record(*e, recmgr::kGetEqualSingleNoWaitLock, k, 0, got);
  bool placeholder = false;
  if (status == recmgr::kKeyNotFound) {
    // A new key: reserve it with a placeholder at full record length, then lock that.
    std::fill(e->scratch.begin(), e->scratch.end(), std::uint8_t{0});
    std::span<std::uint8_t> rec(e->scratch.data(), static_cast<std::size_t>(b.record_length));
    bytes::set_record_length_word(rec, static_cast<std::uint16_t>(b.record_length));
    std::size_t key_bytes = std::min(key_limit(b), kKeySize);
    if (rec.size() >= bytes::kKeyOffset + key_bytes)
      std::memcpy(rec.data() + bytes::kKeyOffset, b.current_key.data(), key_bytes);
    std::uint16_t length = static_cast<std::uint16_t>(b.record_length);
    k = b.current_key;
    status = call_on(*e, recmgr::kInsert, length, k, 0);
    // Another user made the key meanwhile: theirs is a record (or placeholder) like any other.
    placeholder = status == 0;
    if (status == 0 || status == recmgr::kDuplicateKey) {
      k = b.current_key;
      status = get_record(*e, recmgr::kGetEqualSingleNoWaitLock, k, 0, got);
    }
  }
  if (status != 0) return status;
  b.locked_key = b.current_key;
  b.locked = true;
  b.placeholder = placeholder;
  // A placeholder is no record to read back; any other record the lock read stays at hand.
  if (!placeholder) e->locked_copy = got;
  return 0;
}

recmgr::Status unlock_record(int file_number, std::string_view /*key*/) {
  if (!network_mode()) return 0;
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  std::int16_t removed = 0;
  if (b.placeholder) {
    removed = delete_key(*e, b.locked_key);
    if (removed == recmgr::kKeyNotFound) removed = 0;
    if (removed == 0) b.placeholder = false;
  }
  std::uint16_t length = 0;
  Key k = b.locked_key;
  status = record_manager_call(recmgr::kUnlock, b.position_block, {}, length, k, 0);
  if (status == 0) {
    b.locked_key = Key{};
    b.locked = false;
    b.placeholder = false;
  }
  return removed != 0 ? removed : status;
}

recmgr::Status start_read(int file_number, std::int16_t key_number, std::string_view key) {
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  b.first_read = true;
  b.current_key = make_key(key, kKeySize);
  b.key_number = key_number;
  std::uint16_t got = 0;
  Key k = b.current_key;
  return get_record(*e, recmgr::kGetEqual, k, key_number, got);
}

recmgr::Status read_forward(int file_number, int order_file, std::span<std::uint8_t> record) {
  return read_sequential(file_number, order_file, record, true);
}

recmgr::Status read_backward(int file_number, int order_file, std::span<std::uint8_t> record) {
  return read_sequential(file_number, order_file, record, false);
}

namespace {

// A transaction bracket: an operation on no file in particular.
recmgr::Status transaction_call(std::int16_t op) {
  recmgr::PositionBlock none{};
  std::uint16_t length = 0;
  Key unused{};
  return record_manager_call(op, none, {}, length, unused, 0);
}

}  // namespace

recmgr::Status begin_bulk_writes() { return transaction_call(recmgr::kBeginTransaction); }

recmgr::Status end_bulk_writes() {
  const recmgr::Status status = transaction_call(recmgr::kEndTransaction);
  // A commit that could not be made (the file stayed busy through every retry) leaves the
  // transaction open in the engine; nothing may be left half-way for the next caller.
  if (status != 0 && status != recmgr::kNoTransaction) abort_bulk_writes().ignore();
  return status;
}

recmgr::Status abort_bulk_writes() { return transaction_call(recmgr::kAbortTransaction); }

std::string blank_padded_key(int file_number, std::string_view key) {
  std::string padded(key);
  if (const OpenFileBlock* b = file_block(file_number); b != nullptr && padded.size() < key_limit(*b))
    padded.resize(key_limit(*b), ' ');
  return padded;
}

recmgr::Status current_key(int file_number, std::span<std::uint8_t> out) {
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  const OpenFileBlock& b = *e->block;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::size_t n = std::min({key_limit(b), kKeySize, out.size()});
  if (n > 0) std::memcpy(out.data(), b.current_key.data(), n);
  return 0;
}

recmgr::Status file_statistics(int file_number) {
  std::int16_t status = 0;
  Entry* e = entry_of(file_number, status);
  if (e == nullptr) return status;
  OpenFileBlock& b = *e->block;
  std::vector<std::uint8_t> stat;
  try {
    stat.resize(file_spec::kStatBufferSize);
  } catch (const std::bad_alloc&) {
    return kNoMemoryForStatBuffer;
  }
  std::uint16_t length = static_cast<std::uint16_t>(stat.size());
  Key unused{};
  status = record_manager_call(recmgr::kStat, b.position_block, stat, length, unused, 0);
  if (status != 0) return status;
  b.record_count = bytes::get_u32(stat, file_spec::record_count.offset);
  b.key_length = bytes::get_u16(stat, file_spec::key_length.offset);
  e->steady_keys = 0;
  recmgr::FileSpec spec;
  if (recmgr::decode_file_spec(std::span<const std::uint8_t>(stat.data(), length), spec) == 0) {
    for (std::size_t k = 0; k < spec.keys.size() && k < 32; ++k)
      if (!spec.keys[k].duplicates() && !spec.keys[k].modifiable()) e->steady_keys |= std::uint32_t{1} << k;
  }
  return 0;
}

namespace {

// The record after (or before) the deleted one where sequential reading stood, found again from
// its key and its place, once the cursor has moved elsewhere. Going on from the key alone with Get
// Greater would pass over the rest of its run of duplicates (the other contacts of a company,
// say). So the run is walked from its start (its end, backwards) up to the first record placed
// after (before) the deleted one; the first record beyond the run, found first, ends the walk
// when none is.
std::int16_t step_past_deleted(Entry& e, bool forward, std::uint16_t& got) {
  OpenFileBlock& b = *e.block;
  const std::int16_t key_number = b.key_number;
  const std::int16_t beyond_op = forward ? recmgr::kGetGreater : recmgr::kGetLess;
  Key key = b.sequence_key;
  std::int16_t status = get_record(e, beyond_op, key, key_number, got);
  if (status != 0 && status != recmgr::kEndOfFile) return status;
  bool beyond_exists = status == 0;
  std::uint32_t beyond = 0;
  std::int64_t place = 0;
  bool has_place = false;
  if (beyond_exists && (status = get_position(e, beyond, place, has_place)) != 0) return status;
  if (!b.has_sequence_place) {
    // The record was one read by key, whose place on this key is not known: the key value is
    // all there is to go on.
    if (!beyond_exists) return recmgr::kEndOfFile;
    b.current_key = key;
    return 0;
  }

  key = b.sequence_key;
  status = get_record(e, forward ? recmgr::kGetGreaterOrEqual : recmgr::kGetLessOrEqual, key, key_number, got);
  const std::int16_t next = forward ? recmgr::kGetNext : recmgr::kGetPrevious;
  for (;;) {
    if (status != 0) return status;
    std::uint32_t at = 0;
    if ((status = get_position(e, at, place, has_place)) != 0) return status;
    const bool past = has_place && (forward ? place > b.sequence_place : place < b.sequence_place);
    if ((beyond_exists && at == beyond) || past) break;
    status = get_record(e, next, key, key_number, got);
  }
  b.current_key = key;
  return 0;
}

// The next (or previous) record of a file read on its own: the first read after open or
// start_read includes the current key; later ones go on from the stored position.
std::int16_t step(Entry& e, bool forward, std::uint16_t& got) {
  OpenFileBlock& b = *e.block;
  if (b.first_read) {
    b.first_read = false;
    return get_record(e, forward ? recmgr::kGetGreaterOrEqual : recmgr::kGetLessOrEqual, b.current_key,
                      b.key_number, got);
  }
  const std::int16_t next = forward ? recmgr::kGetNext : recmgr::kGetPrevious;
  const bool cursor_there = e.cursor_on_sequence;
  if (cursor_there && b.key_number >= 0 && b.key_number < 32 && (e.steady_keys >> b.key_number & 1) != 0)
    return get_record(e, next, b.current_key, b.key_number, got);
  if (!ensure_scratch(e, static_cast<std::size_t>(b.record_length))) return kNoMemoryForReadBuffer;
  bytes::put_u32(e.scratch, 0, b.position);
  got = static_cast<std::uint16_t>(std::max<std::size_t>(static_cast<std::size_t>(b.record_length), 4));
  std::int16_t status = call_on(e, recmgr::kGetDirect, got, b.current_key, b.key_number);
  if (status == recmgr::kInvalidRecordAddress) {
    // Another user deleted the record where reading stood. Ending the program over it (the
    // status is fatal to its caller) would punish a routine event of shared files, so reading
    // goes on with the record that followed it. A Get Direct that fails leaves the cursor where
    // it was: when that is still the deleted record's entry, the record manager steps on from it.
    b.current_key = b.sequence_key;
    if (cursor_there) return get_record(e, next, b.current_key, b.key_number, got);
    return step_past_deleted(e, forward, got);
  }
  if (status != 0) return status;
  return get_record(e, next, b.current_key, b.key_number, got);
}

// One step of the sequence file, with its position and key kept for the next one.
std::int16_t step_and_keep_place(Entry& e, bool forward, std::uint16_t& got) {
  std::int16_t status = step(e, forward, got);
  if (status != 0) return status;
  OpenFileBlock& b = *e.block;
  b.sequence_key = b.current_key;
  status = get_position(e, b.position, b.sequence_place, b.has_sequence_place);
  e.cursor_on_sequence = status == 0;
  return status;
}

std::int16_t read_sequential(int file_number, int order_file, std::span<std::uint8_t> record, bool forward) {
  std::int16_t status = 0;
  Entry* main = entry_of(file_number, status);
  if (main == nullptr) return status;
  Entry* sequence = main;
  if (order_file != 0 && order_file != file_number) {
    sequence = entry_of(order_file, status);
    if (sequence == nullptr) return status;
  }

  for (;;) {
    std::uint16_t got = 0;
    status = step_and_keep_place(*sequence, forward, got);
    if (status == recmgr::kEndOfFile) {
      sequence->block->current_key[0] = kEndOfFileMark;
      return status;
    }
    if (status != 0) return status;
    if (sequence == main) return copy_out(*main, got, record);

    // The order record names the main file's record by its position. The order file is a
    // snapshot: a record deleted since it was made is passed over.
    std::uint32_t where = bytes::get_u32(std::span<const std::uint8_t>(sequence->scratch.data(), got), 0);
    OpenFileBlock& b = *main->block;
    if (!ensure_scratch(*main, static_cast<std::size_t>(b.record_length))) return kNoMemoryForReadBuffer;
    bytes::put_u32(main->scratch, 0, where);
    std::uint16_t fetched = static_cast<std::uint16_t>(std::max<std::size_t>(static_cast<std::size_t>(b.record_length), 4));
    status = call_on(*main, recmgr::kGetDirect, fetched, b.current_key, b.key_number);
    if (status == recmgr::kInvalidRecordAddress) continue;
    if (status != 0) return status;
    return copy_out(*main, fetched, record);
  }
}

}  // namespace

}  // namespace store
