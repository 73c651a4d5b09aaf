// One record file as a SQLite database: its schema, its statements and its primitive operations.
//
// A FileStore is one SQLite connection on one record file. It knows the file's specification (read
// from the file itself), keeps every prepared statement it has used (prepared once, reset after every
// use, so that no statement is left stepping and holding a lock between calls), and offers the
// operations the engine is built from: find a key entry by a key and a direction, read a record by
// its position, insert, update and erase a record with all its key entries and counters, and the
// transaction brackets. It knows nothing of handles, cursors, locks or the caller's buffers. The
// on-disk form is described in engine_notes.md.
//
// Every function answers a recmgr status; SQLite result codes never leave this file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/change_counter.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/key_codec.h"

struct sqlite3;
struct sqlite3_stmt;

namespace recmgr::detail {

// How seek moves along a key. kAfter and kBefore continue from an entry (mapped key and sequence).
enum class Seek : std::uint8_t {
  kEqual,
  kGreater,
  kGreaterOrEqual,
  kLess,
  kLessOrEqual,
  kFirst,
  kLast,
  kAfter,
  kBefore,
};

// An entry of a key table: the mapped key, the place among its duplicates (0 for unique keys) and
// the record's position.
struct KeyEntry {
  KeyBytes k;
  std::int64_t seq = 0;
  std::uint32_t pos = 0;
};

// The SQLite result code as a recmgr status.
std::int16_t status_from_sqlite(int rc);

// The busy timeout of every connection. Short: every caller goes through the record store's busy
// retry (100 more attempts), which spreads the wait for another user's commit over about five
// seconds in all, so that an ordinary commit is waited for while a file that stays locked is
// answered kFileInUse within seconds rather than minutes. Tests change it.
inline constexpr int kDefaultBusyTimeoutMs = 50;
void set_busy_timeout_ms(int ms);

class FileStore {
 public:
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;
  ~FileStore();

  // Opens the record file at path, which the caller has seen to be a regular file beginning like a
  // SQLite database. Answers kOk, kNotARecordFile (not one of our files, or damaged so that it cannot
  // be read), kAccessDenied, kFileInUse, kIoError.
  static std::int16_t open(const std::string& path, std::unique_ptr<FileStore>& out);

  // Writes a complete new record file holding spec at path, which must be new or empty.
  static std::int16_t create(const std::string& path, const FileSpec& spec);

  const FileSpec& spec() const { return spec_; }
  const std::vector<KeyLayout>& keys() const { return keys_; }
  const std::array<std::uint8_t, 256>* collate() const { return spec_.alt ? &spec_.alt->map : nullptr; }
  bool writable() const { return writable_; }

  // The mapped key of key number key for the original key value original.
  void map(int key, bytes::ConstBytes original, KeyBytes& out) const;

  // The entry of key number key found as how says from (k, seq); its record in row(). Answers kOk,
  // kKeyNotFound (kEqual finds nothing) or kEndOfFile (no entry in that direction). With
  // read_ahead, kAfter and kBefore may be answered from the read-ahead batch (see below).
  std::int16_t seek(int key, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& out,
                    bool read_ahead = false);

  // The record at pos into row(); with key >= 0, also its entry on that key in entry (indexed false
  // when a null key leaves the record out). Answers kOk or kInvalidRecordAddress. With read_ahead,
  // a record of the read-ahead batch of that key is answered from it.
  std::int16_t read(std::uint32_t pos, int key, KeyEntry& entry, bool& indexed, bool read_ahead = false);

  // The record of the last seek or read.
  bytes::ConstBytes row() const { return *row_src_; }

  // Writes; the caller brackets them with begin/commit (or runs them inside its bulk transaction) and
  // rolls back when they fail. Each answers the entry of the record on key number cursor_key (indexed
  // false when a null key leaves the record out of it, or cursor_key is negative).
  // insert: kOk, kDuplicateKey (nothing changed), or a SQLite failure.
  std::int16_t insert(bytes::ConstBytes data, int cursor_key, KeyEntry& entry, bool& indexed);
  // update: kOk, kInvalidPositioning (the record is gone), kKeyNotModifiable, kDuplicateKey (nothing
  // changed in both cases), or a SQLite failure.
  std::int16_t update(std::uint32_t pos, bytes::ConstBytes data, int cursor_key, KeyEntry& entry,
                      bool& indexed);
  // erase: kOk, kInvalidPositioning (the record is gone), or a SQLite failure.
  std::int16_t erase(std::uint32_t pos);

  // Record count and the number of distinct values of every key.
  std::int16_t counts(std::uint32_t& records, std::vector<std::uint32_t>& distinct);

  // Transaction brackets. begin(true) takes the write lock at once (waiting up to the busy timeout),
  // so that a writer never has to upgrade a read lock, which SQLite cannot wait for.
  std::int16_t begin(bool immediate);
  std::int16_t commit();
  void rollback();
  bool in_transaction() const;
  // A read transaction around several reads, which keeps the read-ahead batch: reading changes
  // nothing, and the batch is still checked against the change counter before each use.
  std::int16_t begin_read();
  void end_read();

  // Read-ahead. Each call outside a transaction is a read transaction of its own, and taking and
  // dropping the file's shared lock costs far more than finding a record, so a sequential read
  // (kAfter or kBefore) fetches the entries that follow, with their records, in one transaction
  // and keeps them with the file's change counter as it stood then. Later steps along the batch, and
  // Get Direct on one of its records, are answered from it while:
  //   1. the counter in the file is unchanged (SQLite raises it on every commit, of any process),
  //      read without a lock from a mapping of the file's first page (change_counter.h): a commit
  //      not yet visible there has not finished, and the batch is the state before it;
  //   2. this connection has no transaction open and has written nothing since (every write and
  //      transaction bracket drops the batch);
  //   3. the step continues from the batch's starting entry or one of its entries.
  // A start on a key value (kGreater, kGreaterOrEqual, kLess, kLessOrEqual, and kEqual on a key
  // with duplicates, which is how a run of equal values is begun) reads its answer with the
  // kFirstValueReadAhead entries that follow in one transaction as well: a walk or a list page
  // nearly always follows, and the first steps then cost no transaction of their own. The same
  // start again (same key, value and direction; kEqual and kGreaterOrEqual are one start) is
  // answered from that batch while it is current. A kEqual on a unique key reads only its record.
  // Locking reads never use it: they must see the record as it stands once locked.
  // A batch that takes up where the last one ended is twice as long, up to kReadAhead entries;
  // any other holds kFirstReadAhead, so that reads that jump about (two walks on different keys
  // of one file by turns, say) do not pay for long batches. No more records are taken once their
  // bytes pass kReadAheadBytes (records of variable length may be long).
  static constexpr std::size_t kFirstReadAhead = 8;
  static constexpr std::size_t kFirstValueReadAhead = 16;  // a list page
  static constexpr std::size_t kReadAhead = 512;
  static constexpr std::size_t kReadAheadBytes = 512 * 1024;

 private:
  enum Global : int {
    kReadRec,
    kInsertRec,
    kUpdateRec,
    kNextPos,
    kDeleteRec,
    kReadCounts,
    kAddCount,
    kBeginImmediate,
    kBeginDeferred,
    kCommit,
    kRollback,
    kGlobalCount,
  };
  enum PerKey : int {
    kSeekEqual,
    kSeekGreater,
    kSeekGreaterOrEqual,
    kSeekLess,
    kSeekLessOrEqual,
    kSeekFirst,
    kSeekLast,
    kSeekAfter,
    kSeekBefore,
    kBatchAfter,  // kSeekAfter and kSeekBefore for kReadAhead entries
    kBatchBefore,
    kBatchGreater,  // kSeekGreater ... kSeekLessOrEqual for kReadAhead entries
    kBatchGreaterOrEqual,
    kBatchLess,
    kBatchLessOrEqual,
    kDirect,      // record and its entry on this key
    kExists,      // unique: pos of a key; duplicates: any entry of a key
    kMaxSeq,      // duplicates: last place of a key's run
    kInsertEntry,
    kDeleteEntry,  // unique: by key; duplicates: by position
    kPerKeyCount,
  };

  FileStore() = default;
  std::int16_t load();
  std::int16_t prepare(const std::string& sql, sqlite3_stmt*& out);
  std::int16_t global(Global which, sqlite3_stmt*& out);
  std::int16_t per_key(int key, PerKey which, sqlite3_stmt*& out);
  std::string per_key_sql(int key, PerKey which) const;
  std::int16_t run(Global which);
  std::int16_t read_row(std::uint32_t pos, bool& found);
  // Copies the record of the statement's current row (column 0) into row_ and makes it the row.
  void keep_row(sqlite3_stmt* s);
  // kIoError when the record row read at pos is damaged: not of the file's record length, or
  // not matching the checksum in column sum_column of s (record_checksum.h).
  std::int16_t check_row(std::uint32_t pos, bytes::ConstBytes row, sqlite3_stmt* s, int sum_column) const;
  // kIoError when the entry k of key number key is not the key of the record row it leads to.
  std::int16_t check_entry(int key, const KeyBytes& k, bytes::ConstBytes row) const;
  // Gives a file made before records carried checksums the column for them (engine_notes.md).
  std::int16_t add_sum_column();
  std::int16_t add_entry(int key, const KeyBytes& k, std::uint32_t pos, std::int64_t& seq);
  // 5 when a unique key of the new record (new_mapped_), other than those `unchanged` says stay
  // where they are, is already taken; checked before anything is written.
  template <typename Unchanged>
  std::int16_t refuse_taken_keys(Unchanged unchanged);
  std::int16_t remove_entry(int key, const KeyBytes& k, std::uint32_t pos);
  std::int16_t entry_seq(int key, std::uint32_t pos, std::int64_t& seq, bool& found);
  std::int16_t apply_deltas();
  void compute_keys(bytes::ConstBytes data, std::vector<KeyBytes>& orig, std::vector<KeyBytes>& mapped,
                    std::vector<bool>& null) const;

  sqlite3* db_ = nullptr;
  bool writable_ = false;
  bool has_sum_ = true;  // the record table has its checksum column
  FileSpec spec_;
  std::vector<KeyLayout> keys_;
  std::array<sqlite3_stmt*, kGlobalCount> global_{};
  std::vector<std::array<sqlite3_stmt*, kPerKeyCount>> per_key_;
  std::vector<std::uint8_t> row_;
  // What row() shows: row_, or the batch's copy of a record answered from the read-ahead (not
  // copied again). The batch's rows are made once at their full count and never moved, so the
  // pointer stays good until the next seek or read sets it.
  const std::vector<std::uint8_t>* row_src_ = &row_;
  // Scratch for writes, kept to avoid allocating on every call.
  std::vector<KeyBytes> old_orig_, old_mapped_, new_orig_, new_mapped_;
  std::vector<bool> old_null_, new_null_;
  std::vector<std::int64_t> deltas_;  // [0] records, [1 + i] distinct values of key i

  struct ReadAheadBatch {
    bool valid = false;
    int key = -1;
    bool forward = true;
    bool complete = false;  // the batch reaches the end of the key in its direction
    std::uint32_t counter = 0;
    KeyBytes from_k;        // the entry the batch continues from, or the value it starts at
    std::int64_t from_seq = 0;
    bool from_value = false;  // read by a start on the value from_k (how says which)
    Seek how = Seek::kAfter;
    std::size_t size = 0;
    std::size_t wanted = 0;  // the length asked of the last batch
    std::size_t last = 0;   // where the previous answer was found: the next is usually after it
    std::vector<KeyEntry> entries;
    std::vector<std::vector<std::uint8_t>> rows;
  };
  // The counter through counter_view_ when the file could be mapped, else read through SQLite.
  bool change_counter(std::uint32_t& out);
  bool batch_current();
  std::int16_t step_from_batch(int key, bool forward, const KeyBytes& k, std::int64_t seq, KeyEntry& out);
  std::int16_t fill_batch(int key, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& out);
  // True when the batch was read by this very start, with its answer in st (and out).
  bool start_from_batch(int key, Seek how, const KeyBytes& k, KeyEntry& out, std::int16_t& st);
  void drop_batch() { batch_.valid = false; }
  ReadAheadBatch batch_;
  ChangeCounterView counter_view_;
};

}  // namespace recmgr::detail
