// The record engine on PostgreSQL: every record file of the installation in one shared database.
//
// It answers every operation of recmgr.h as the SQLite engine does (engine.h): the same handles in
// the position block, the same cursor (key path, entry, current record), the same statuses. The
// files map to three tables (engine_notes.md, section 9); a record file is named by its path as
// given, which is its key in the table of files. Record locks are session-level advisory locks taken
// without waiting; a handle's "open" lock is a shared advisory lock, so that a file somebody has
// open is never replaced. One connection serves the whole process; locks that two handles of the
// process take are kept apart here, so that they exclude each other as two processes do. The
// locks keep to a key space of the engine's own (pg_lock_keys.h). Get Next and Get Previous are
// answered from a batch read ahead while the file's change stamp is unchanged (pg_read_ahead.cpp).
//
// A bulk transaction is one PostgreSQL transaction over every file it touches, so End commits them
// together. A lost connection answers kIoError; the next call connects again, and since the server
// dropped every lock of the old session, the handles' locks are forgotten (their cursors stay).
// Internal to platform/recmgr/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/file_store.h"
#include "platform/recmgr/key_codec.h"
#include "platform/recmgr/pg_session.h"
#include "platform/recmgr/record_engine.h"

namespace recmgr::detail {

// The format name in the table of files: a row of another format is not one of our files.
inline constexpr std::string_view kPgFormat = "vendalo-recmgr-pg 1";

struct PgFile {
  std::int64_t id = 0;
  FileSpec spec;
  std::vector<KeyLayout> keys;
  const std::array<std::uint8_t, 256>* collate() const { return spec.alt ? &spec.alt->map : nullptr; }
};

// A handle's read-ahead (pg_read_ahead.cpp): the entries that follow a place on one key path, in
// one direction, with their records, as they stood when the file's change stamp was `stamp`.
struct PgBatch {
  bool valid = false;
  int key = -1;
  bool forward = true;
  bool complete = false;  // the batch reaches the end of the key in its direction
  std::int64_t stamp = 0;
  KeyEntry from;          // the entry the batch continues from
  std::vector<KeyEntry> entries;
  std::vector<std::vector<std::uint8_t>> rows;
  std::size_t size = 0;
  std::size_t last = 0;    // the entry last answered
  std::size_t wanted = 0;  // the length asked of the last batch
};

struct PgHandle {
  std::uint32_t id = 0;
  std::uint64_t check = 0;
  std::shared_ptr<PgFile> file;
  bool read_only = false;
  int key = -1;
  bool on_key = false;
  KeyEntry at;
  bool has_current = false;
  std::uint32_t current = 0;
  bool locked = false;
  std::uint32_t locked_pos = 0;
  std::vector<std::uint32_t> txn_locks;
  PgBatch ahead;
  bool holds(std::uint32_t pos) const;
};

class PgEngine final : public RecordEngine {
 public:
  using Bytes = std::span<std::uint8_t>;
  void configure(const std::string& conninfo);
  std::int16_t call(std::int16_t op, PositionBlock& pos, Bytes data, std::uint16_t& data_len, Bytes key,
                    std::int16_t key_number) override;
  // After fork, in the child: forget the parent's connection and handles without touching them
  // (without the mutex, which a thread of the parent may have held), and give a fresh engine the
  // same connection string.
  void abandon();
  void take_configuration(const PgEngine& parent);

  // Makes the engine's tables when the database lacks them. Answers kOk, kIoError, kAccessDenied.
  std::int16_t ensure_schema();

 private:
  std::int16_t connect();
  PgHandle* find(const PositionBlock& pos);
  std::int16_t open(PositionBlock& pos, Bytes key, std::int16_t mode);
  std::int16_t close(PgHandle& h, PositionBlock& pos);
  std::int16_t create(Bytes data, std::uint16_t data_len, Bytes key, std::int16_t key_number);
  std::int16_t stat(PgHandle& h, Bytes data, std::uint16_t& data_len);
  std::int16_t reset_all();
  std::int16_t get(PgHandle& h, int op, bool key_only, bool lock, Bytes data, std::uint16_t& data_len, Bytes key,
                   std::int16_t key_number);
  std::int16_t get_direct(PgHandle& h, bool lock, Bytes data, std::uint16_t& data_len, Bytes key,
                          std::int16_t key_number);
  std::int16_t deliver(PgHandle& h, int key_number, const KeyEntry& e, bool on_key, bool key_only, Bytes data,
                       std::uint16_t& data_len, Bytes key);
  std::int16_t seek(const PgFile& f, int key, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& out);
  std::int16_t read_record(const PgFile& f, std::uint32_t pos, bool for_update, bool& found);
  std::int16_t insert(PgHandle& h, Bytes data, std::uint16_t data_len, std::int16_t key_number);
  std::int16_t update(PgHandle& h, Bytes data, std::uint16_t data_len);
  std::int16_t erase(PgHandle& h);
  template <class Write>
  std::int16_t write(Write&& w);
  std::int16_t check_length(const PgHandle& h, std::uint16_t data_len) const;
  // Takes the file's row for a write and reads its counters; set_counters gives them their new
  // values (inside a bulk transaction both keep to txn_files_, which End writes).
  std::int16_t lock_file_row(const PgFile& f, std::int64_t& last_pos, std::int64_t& last_seq);
  std::int16_t set_counters(const PgFile& f, std::int64_t last_pos, std::int64_t last_seq);
  std::int16_t write_counters();
  std::int16_t key_taken(const PgFile& f, int key, const KeyBytes& k, std::uint32_t except, bool& taken);
  std::int16_t add_entry(const PgFile& f, int key, const KeyBytes& k, std::uint32_t pos, std::int64_t seq);
  void compute_keys(const PgFile& f, bytes::ConstBytes data, std::vector<KeyBytes>& mapped,
                    std::vector<bool>& null) const;
  // kOk when the record at pos read in row i of r (its checksum in sum_column) is sound: a
  // position in range, the file's record length, and the checksum, where it has one.
  std::int16_t check_row(const PgFile& f, std::int64_t pos, bytes::ConstBytes row, const PgResult& r, int i,
                         int sum_column) const;
  // Read-ahead (pg_read_ahead.cpp). Each answers true when it answered the call (st then holds
  // the status, and on kOk out and row_ the entry and record found), false when the call is to be
  // read from the tables as usual.
  bool step_ahead(PgHandle& h, int key, bool forward, KeyEntry& out, std::int16_t& st);
  bool direct_ahead(PgHandle& h, std::uint32_t pos, int key, KeyEntry& out, std::int16_t& st);
  bool batch_current(PgHandle& h, std::int16_t& st);
  bool fill_batch(PgHandle& h, int key, bool forward, const KeyEntry& from, KeyEntry& out, std::int16_t& st);
  // Record locks.
  std::int16_t lock(PgHandle& h, std::uint32_t pos);
  void unlock(PgHandle& h, std::uint32_t pos);
  void release(PgHandle& h, std::uint32_t pos);
  void take_single_lock(PgHandle& h, std::uint32_t pos);
  void forget_locks();
  std::int16_t begin_transaction();
  std::int16_t end_transaction();
  std::int16_t abort_transaction();
  void fail_transaction(std::int16_t st);
  void finish_transaction();

  std::mutex mu_;
  PgSession session_;
  PgSession side_;  // Create inside a bulk transaction, which must not join it
  std::vector<std::unique_ptr<PgHandle>> handles_;
  std::uint64_t next_check_ = 0;
  // Locks of this process: (file, position) to the handle that holds it.
  std::map<std::pair<std::int64_t, std::uint32_t>, std::uint32_t> locks_;
  bool migrated_ = false;  // the records table has its checksum column (or there is none yet)
  bool txn_active_ = false;
  std::int16_t txn_failed_ = kOk;
  // The files whose row the bulk transaction holds, with their counters as the transaction has
  // them (changed: not yet written to the row).
  struct PgTxnFile {
    std::int64_t last_pos = 0;
    std::int64_t last_seq = 0;
    bool changed = false;
  };
  std::map<std::int64_t, PgTxnFile> txn_files_;
  std::vector<std::uint8_t> row_;
  std::vector<KeyBytes> old_mapped_, new_mapped_;
  std::vector<bool> old_null_, new_null_;
};

PgEngine& pg_engine();

// The SQL that makes the engine's tables where they are missing (one transaction, under an
// advisory lock of its own), for whatever else writes record files on the server.
const char* pg_schema_sql();

}  // namespace recmgr::detail
