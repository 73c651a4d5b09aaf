// The record file layer: open files by number, keys, locks, user counts and sequential reading.
//
// Every part of the system that keeps records reaches the record manager through here. The layer
// holds the open-file table: 20 entries of which numbers 3 to 19 are used, so at most 17 files are
// open at once; a file number is the index of its entry. Each open file has a block with its
// figures, its current key and position, and the record manager's position block.
//
// Notes on the behaviour callers rely on:
//  1. Every result is a 16-bit status: 0, a record manager status (4 key not found, 9 end of file,
//     84 locked by another user, ...) or one of the layer codes below. Nothing throws.
//  2. Keys are bytes (a std::string_view may hold any byte). A key handed in is cut to the file's key
//     length (at most 100 bytes), padded with zeros, and becomes the file's current key. A start key
//     is cut to 100 bytes only, since it may be for a longer secondary key.
//  3. Each data file's least and greatest record lengths come from its parameter record in the
//     BTPARMS.SYS of its own directory (key "%12.12s" of the file name); a file without one cannot
//     be opened (12). In network mode (more than one user, set by the application at start) the
//     record's user count goes up by one for each open in normal mode and down at its close. The
//     count is read and written back under the parameter record's lock, so that workstations
//     opening one file at once neither lose a change nor answer 84; another's lock on it is waited
//     for about three seconds (an opener holds it for one write), and only then is 84 answered.
//  4. Reads copy as many bytes as the record's length word says. A caller's buffer shorter than
//     that gets what fits and the answer 22; nothing is written past the span given.
//  5. Writes insert a new key and update an existing one, at the record's length word raised to the
//     file's minimum length. A record buffer shorter than its own length word is refused with 22.
//  6. Network-mode edits: lock_record, read_record, write_record or delete_record, unlock_record.
//     Locking a key that does not exist yet reserves it with a placeholder record (length word,
//     key, zeros) that other users find locked; unlocking without writing removes it, writing it
//     makes it the real record. While this user holds a placeholder, reading that key answers 4
//     (the placeholder is not a record); other keys of the file read as usual. With one user,
//     lock_record and unlock_record do nothing and answer 0.
//  7. Sequential reading: the first read after open or start_read includes the starting key; later
//     reads move on from the stored position of the last record read, so reads by key in between
//     do not lose the place (a read by key with a buffer moves the place to that record). At the
//     end, 9 is answered and the first byte of the current key becomes 0xFF. Through an order file
//     the order file is read sequentially and each of its records names (first 4 bytes) the
//     position of a record of the main file, which is fetched directly. When another user has
//     deleted the record where reading stands, reading goes on with the record that followed (or
//     preceded) it in key order: on a key with duplicates, the rest of its value's run comes
//     first, in insertion order. An order record whose contact is gone is passed over.
//  8. An open of a path that is already open answers -1 with that file's number and changes
//     nothing. The open path matches when it equals the one asked for or ends with it at a
//     directory boundary (case and separator kind ignored): "DATA\P5.DAT" matches "P5.DAT", but
//     "CP5.DAT" does not.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/recmgr/recmgr.h"

namespace store {

// Layer codes.
inline constexpr std::int16_t kAlreadyOpen = -1;
inline constexpr std::int16_t kReadOnlyFile = 99;          // write or delete on a file opened read-only
inline constexpr std::int16_t kBadFileNumber = 206;        // outside 3 to 19 (reading and writing)
inline constexpr std::int16_t kBadCloseNumber = 210;       // outside 3 to 19 given to close_file
inline constexpr std::int16_t kNoFreeEntry = 211;          // no free entry at open; close of an empty one
inline constexpr std::int16_t kNoMemoryForBlock = 3;
inline constexpr std::int16_t kNoParameterRecord = 12;
inline constexpr std::int16_t kNoMemoryForReadBuffer = 999;
inline constexpr std::int16_t kNoMemoryForStatBuffer = 1030;
// A number inside 3 to 19 whose entry is empty, given to any operation but close_file.
inline constexpr std::int16_t kFileNotOpen = recmgr::kFileNotOpen;

inline constexpr int kFileTableSize = 20;
inline constexpr int kFirstFileNumber = 3;
inline constexpr int kLastFileNumber = 19;
inline constexpr std::size_t kKeySize = 100;
inline constexpr std::uint8_t kEndOfFileMark = 0xFF;

using Key = std::array<std::uint8_t, kKeySize>;

struct OpenFileBlock {
  int key_length = 0;        // of key 0, from Stat; keys handed in are cut to it
  int record_length = 0;     // maximum record length: the size of every read
  int minimum_length = 0;    // the least data length written
  bool first_read = false;   // the next sequential read starts from the current key
  std::int16_t key_number = 0;
  std::uint32_t record_count = 0;
  std::int16_t open_mode = recmgr::kOpenNormal;
  std::uint32_t position = 0;  // of the current record
  bool locked = false;         // lock_record holds a lock on this file
  bool placeholder = false;    // the locked key is held by a placeholder this user inserted
  std::string path;            // as opened
  Key current_key{};
  Key locked_key{};
  Key sequence_key{};          // key of the record at position, where sequential reading stands
  // Its place among the duplicates of its key value (valid with has_sequence_place): where reading
  // goes on when another user deletes it.
  std::int64_t sequence_place = 0;
  bool has_sequence_place = false;
  recmgr::PositionBlock position_block{};
};

// Clears the table and opens BTPARMS.SYS of the current directory; called once at start.
recmgr::Status init_file_table();
bool file_table_initialised();

// The installation's number of users; more than one is network mode.
void set_user_count(int users);
int user_count();
bool network_mode();

// The block of an open file, or nullptr for a number that is outside 3 to 19 or not open.
const OpenFileBlock* file_block(int file_number);

// open_mode: recmgr::kOpenNormal or recmgr::kOpenReadOnly. file_number is 0 when the open fails.
recmgr::Status open_file(int& file_number, std::string_view path, std::int16_t open_mode);
recmgr::Status close_file(int file_number);
// Closes every file and resets the record manager; a failure is shown as "BTRIEVE ERROR: %d" and
// a key is awaited. The program's other files are the caller's.
recmgr::Status close_all_files();

recmgr::Status read_record(int file_number, std::string_view key, std::span<std::uint8_t> record);
recmgr::Status read_record(int file_number, std::string_view key);  // existence test, key only
recmgr::Status write_record(int file_number, std::string_view key, std::span<const std::uint8_t> record);
recmgr::Status delete_record(int file_number, std::string_view key);
recmgr::Status lock_record(int file_number, std::string_view key);
// The key is that of the lock_record call; the file's one lock is released.
recmgr::Status unlock_record(int file_number, std::string_view key);

recmgr::Status start_read(int file_number, std::int16_t key_number, std::string_view key);
// order_file 0 (or file_number itself) reads the file alone.
recmgr::Status read_forward(int file_number, int order_file, std::span<std::uint8_t> record);
recmgr::Status read_backward(int file_number, int order_file, std::span<std::uint8_t> record);
// Bulk writes. Between begin_bulk_writes and end_bulk_writes every write, on any file, joins one
// transaction, and end_bulk_writes makes it all durable at once: one commit a file instead of one
// a write. Until then other users see none of it, and each record written stays locked against
// them. A write refused before it changed anything (84 for a record another user holds, 5 for a
// key already taken, 22 for a bad length) leaves the transaction going, so the caller may pass that
// record over. Any other failure of a write rolls the whole transaction back: every later
// operation answers that failure until end_bulk_writes, which answers it too, or
// abort_bulk_writes. Files are committed one after another, not all together. A bulk transaction
// already under way answers 37; an end or abort without one, 39.
recmgr::Status begin_bulk_writes();
recmgr::Status end_bulk_writes();
recmgr::Status abort_bulk_writes();

// Key texts are stored blank-padded to the key's length, while a shorter key handed to the layer is
// padded with zeros: a lookup by a code typed shorter than its key goes through this first. The key
// comes back unchanged when it is as long as the key already, or when the file is not open.
std::string blank_padded_key(int file_number, std::string_view key);
// Copies key length bytes of the current key into out, which is cleared first.
recmgr::Status current_key(int file_number, std::span<std::uint8_t> out);
// Refreshes the record count and key length from the record manager.
recmgr::Status file_statistics(int file_number);

}  // namespace store
