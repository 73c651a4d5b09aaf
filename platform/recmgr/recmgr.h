// The keyed record manager: one call, many operations.
//
// Every keyed data file of the system is held by this record manager. A caller owns a 128-byte
// position block per open file and passes it unchanged on every call for that file; the block holds
// the engine's handle, and the engine keeps the cursor (key number, current key, current position).
// The call takes an operation code, the position block, a data buffer with its length (in and out),
// a key buffer and a key number, and answers a 16-bit status: 0 for success.
//
// The engine stores each record file as one SQLite database at the path the caller gives. Nothing
// outside platform/recmgr/ knows that; see engine_notes.md in this folder for the on-disk form.
//
// Only the record file layer, file creation, the DOS-command runner and the record-file browser
// call this directly; everything else goes through the record file layer.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace recmgr {

inline constexpr std::size_t kPositionBlockSize = 128;
using PositionBlock = std::array<std::uint8_t, kPositionBlockSize>;

// The key buffer of every call is taken to hold at least this many bytes when the engine writes a key
// back, unless the span passed is shorter, in which case a key that does not fit answers
// kKeyBufferTooShort.
inline constexpr std::size_t kMaxKeyLength = 255;

// Operation codes. A Get operation may carry a bias: + kKeyOnlyBias (the key, not the record) or
// + kSingleNoWaitLockBias (lock the record for this handle, answering kRecordInUse at once when another
// handle holds it).
enum Op : std::int16_t {
  kOpen = 0,               // key buffer: the path; key number: open mode (0 normal, -2 read-only)
  kClose = 1,
  kInsert = 2,
  kUpdate = 3,             // the current record (after a Get)
  kDelete = 4,             // the current record (after a Get)
  kGetEqual = 5,
  kGetNext = 6,
  kGetPrevious = 7,
  kGetGreater = 8,
  kGetGreaterOrEqual = 9,
  kGetLess = 10,
  kGetLessOrEqual = 11,
  kGetFirst = 12,
  kGetLast = 13,
  kCreate = 14,            // data: file specification (file_definition.h); key buffer: the path; key number
                           // -1 refuses to replace an existing file (kFileExists)
  kStat = 15,              // data: the file specification with record count and key figures
  kBeginTransaction = 19,
  kEndTransaction = 20,
  kAbortTransaction = 21,
  kGetPosition = 22,       // data: the 4-byte position of the current record (and its place: below)
  kGetDirect = 23,         // data begins with a 4-byte position; re-positions on the given key number
  kStop = 25,
  kUnlock = 27,
  kReset = 28,
  kGetEqualKeyOnly = 55,
  kGetEqualSingleNoWaitLock = 205,
};

// Get Position given a data length of at least this answers more when the handle stands on a key
// entry: after the 4-byte position, the entry's 8-byte place among the duplicates of its key value
// (signed, low 32 bits first), and the data length 12. Places grow along a run of equal values in
// key order and a record keeps its place until an update changes its value, so a caller that kept
// the place can find where a run goes on after its record has been deleted. On a unique key the
// place is 0. Otherwise (or with a shorter length) the answer is the position alone.
inline constexpr std::uint16_t kPositionWithPlaceSize = 12;

inline constexpr std::int16_t kKeyOnlyBias = 50;
inline constexpr std::int16_t kSingleNoWaitLockBias = 200;

// Open modes.
inline constexpr std::int16_t kOpenNormal = 0;
inline constexpr std::int16_t kOpenReadOnly = -2;

// Status codes.
enum StatusCode : std::int16_t {
  kOk = 0,
  kInvalidOperation = 1,
  kIoError = 2,
  kFileNotOpen = 3,
  kKeyNotFound = 4,
  kDuplicateKey = 5,
  kInvalidKeyNumber = 6,
  kDifferentKeyNumber = 7,
  kInvalidPositioning = 8,    // Update, Delete or Get Position without a current record
  kEndOfFile = 9,
  kKeyNotModifiable = 10,     // Update changes a key whose segments lack the modifiable flag
  kInvalidFileName = 11,
  kFileNotFound = 12,
  kDiskFull = 18,
  kRecordManagerInactive = 20,
  kKeyBufferTooShort = 21,
  kDataBufferTooShort = 22,
  kPageSizeError = 24,
  kCreateIoError = 25,
  kNumberOfKeys = 26,
  kInvalidKeyPosition = 27,
  kInvalidRecordLength = 28,
  kInvalidKeyLength = 29,     // also: key too long for the page (creation retries with a larger page)
  kNotARecordFile = 30,
  kTransactionActive = 37,    // Begin Transaction while one is active
  kNoTransaction = 39,        // End or Abort Transaction without Begin
  kInvalidRecordAddress = 43,
  kAccessDenied = 46,         // write on a file opened read-only
  kInvalidAlternateSequence = 48,  // a key asks for the collating sequence and it is missing or unsigned
  kFileExists = 59,
  kLockError = 81,
  kRecordInUse = 84,          // locked by another handle or process
  kFileInUse = 85,            // busy: the caller may retry at once
};

// The answer of a call that can fail: one of the codes above (0 success), or a layer's own code
// beyond them. It converts to and from the 16-bit code implicitly, so a status compares with the
// codes, goes into a switch and is passed on wherever a code is expected; and it is [[nodiscard]],
// so a call whose answer is dropped is a compiler warning: a dropped status is a lost error.
// A caller that really has nothing to do with an answer says so with ignore().
class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr Status(std::int16_t code) : code_(code) {}  // NOLINT: implicit by design
  constexpr operator std::int16_t() const { return code_; }  // NOLINT: implicit by design

  constexpr std::int16_t code() const { return code_; }
  constexpr bool ok() const { return code_ == kOk; }
  // The answer is not needed (a close on a way out that has failed already, a best-effort unlock).
  constexpr void ignore() const {}

 private:
  std::int16_t code_ = kOk;
};

// The one entry point. data_len is the length of the data passed in (writes) or the size of the
// buffer (reads) and receives the length returned; it never exceeds data.size(). key receives the key
// of the record found on Get operations. The engine never reads or writes outside the spans given.
std::int16_t call(std::int16_t op, PositionBlock& pos, std::span<std::uint8_t> data,
                  std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number);

}  // namespace recmgr
