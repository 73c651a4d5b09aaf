// The PostgreSQL engine (pg_engine.h): dispatch, handles, files, reads, writes, locks, transactions.
#include "platform/recmgr/pg_engine.h"
#include "platform/recmgr/get_operations.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <limits>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/handle_block.h"
#include "platform/recmgr/pg_files.h"
#include "platform/recmgr/pg_lock_keys.h"
#include "platform/recmgr/record_checksum.h"

namespace recmgr::detail {

namespace {

// How often a locking Get tries again when the record it found changed before the lock was taken.
constexpr int kLockAttempts = 8;

// The schema, made by the first Create (or mkinstall) on a database that lacks it, under a
// transaction-level advisory lock so that two workstations making it at once do not collide.
constexpr const char* kSchema =
    "BEGIN;"
    "SELECT " VR_PG_SCHEMA_LOCK ";"
    "CREATE TABLE IF NOT EXISTS vendalo_record_files ("
    " id bigserial PRIMARY KEY, path text NOT NULL UNIQUE, format text NOT NULL, spec bytea NOT NULL,"
    " last_pos bigint NOT NULL DEFAULT 0, last_seq bigint NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS vendalo_records ("
    " file bigint NOT NULL REFERENCES vendalo_record_files(id) ON DELETE CASCADE,"
    " pos bigint NOT NULL, data bytea NOT NULL, sum bigint, PRIMARY KEY (file, pos));"
    "CREATE TABLE IF NOT EXISTS vendalo_record_keys ("
    " file bigint NOT NULL, key integer NOT NULL, k bytea NOT NULL, seq bigint NOT NULL, pos bigint NOT NULL,"
    " PRIMARY KEY (file, key, k, seq),"
    " FOREIGN KEY (file, pos) REFERENCES vendalo_records(file, pos) ON DELETE CASCADE);"
    "CREATE INDEX IF NOT EXISTS vendalo_record_keys_pos ON vendalo_record_keys (file, pos);"
    "COMMIT";

// Tables made before records carried checksums lack the column; it is added in a transaction of
// its own under the schema lock. A NULL sum means "not checked": such a record is read as before
// until it is written again.
// The first column says the table is ours (its record columns of our types: a table of another
// program by that name is never altered), the second that it has the checksum column.
#define VR_COLUMN(NAME, TYPE)                                                                          \
  "EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('vendalo_records') AND attname = '" NAME \
  "' AND atttypid = '" TYPE "'::regtype AND NOT attisdropped)"
// to_regclass gives NULL for a table that does not exist, so each EXISTS is then false and
// pg_migrate leaves the database alone instead of meeting an error.
constexpr PgStatement kHasSum{"vr_has_sum", "SELECT " VR_COLUMN("file", "int8") " AND " VR_COLUMN("pos", "int8")
                                            " AND " VR_COLUMN("data", "bytea") ", " VR_COLUMN("sum", "int8")};
#undef VR_COLUMN
constexpr const char* kAddSum =
    "BEGIN;"
    "SELECT " VR_PG_SCHEMA_LOCK ";"
    "ALTER TABLE vendalo_records ADD COLUMN IF NOT EXISTS sum bigint;"
    "COMMIT";

constexpr PgStatement kFindFile{"vr_find_file",
                                "SELECT id, format, spec FROM vendalo_record_files WHERE path = $1"};
constexpr PgStatement kFileAlive{"vr_file_alive", "SELECT id FROM vendalo_record_files WHERE id = $1"};
// The row lock makes two Creates that replace the same path take turns. A path without a row has
// nothing to lock; there the UNIQUE path column stops the second insert.
constexpr PgStatement kFindFileForUpdate{
    "vr_find_file_upd", "SELECT id FROM vendalo_record_files WHERE path = $1 FOR UPDATE"};
// The foreign keys cascade: deleting this row takes the file's records with it, and their deletion
// takes the key entries.
constexpr PgStatement kDropFile{"vr_drop_file", "DELETE FROM vendalo_record_files WHERE id = $1"};
constexpr PgStatement kAddFile{"vr_add_file",
                               "INSERT INTO vendalo_record_files (path, format, spec) VALUES ($1, $2, $3)"
                               " RETURNING id"};
// A write takes its file's row by updating it: writers of the file queue there, and the row's new
// version carries the writing transaction's id, the stamp that read-ahead batches are checked
// against (pg_read_ahead.cpp).
constexpr PgStatement kLockFileRow{
    "vr_lock_file", "UPDATE vendalo_record_files SET last_pos = last_pos WHERE id = $1 RETURNING last_pos, last_seq"};
constexpr PgStatement kSetCounters{"vr_set_counters",
                                   "UPDATE vendalo_record_files SET last_pos = $2, last_seq = $3 WHERE id = $1"};
constexpr PgStatement kReadRec{"vr_read", "SELECT data, sum FROM vendalo_records WHERE file = $1 AND pos = $2"};
constexpr PgStatement kReadRecForUpdate{
    "vr_read_upd", "SELECT data, sum FROM vendalo_records WHERE file = $1 AND pos = $2 FOR UPDATE"};
constexpr PgStatement kInsertRec{"vr_insert",
                                 "INSERT INTO vendalo_records (file, pos, data, sum) VALUES ($1, $2, $3, $4)"};
constexpr PgStatement kUpdateRec{"vr_update",
                                 "UPDATE vendalo_records SET data = $3, sum = $4 WHERE file = $1 AND pos = $2"};
constexpr PgStatement kDeleteRec{"vr_delete", "DELETE FROM vendalo_records WHERE file = $1 AND pos = $2"};
// Leaves out one position, so that a record being updated does not clash with its own entry.
// Insert passes 0, a position that is not given to records.
constexpr PgStatement kKeyTaken{
    "vr_key_taken",
    "SELECT pos FROM vendalo_record_keys WHERE file = $1 AND key = $2 AND k = $3 AND pos <> $4 LIMIT 1"};
constexpr PgStatement kAddEntry{"vr_add_entry",
                                "INSERT INTO vendalo_record_keys (file, key, k, seq, pos) VALUES ($1, $2, $3, $4, $5)"};
constexpr PgStatement kRemoveEntry{"vr_remove_entry",
                                   "DELETE FROM vendalo_record_keys WHERE file = $1 AND key = $2 AND pos = $3"};
constexpr PgStatement kRemoveEntries{"vr_remove_entries",
                                     "DELETE FROM vendalo_record_keys WHERE file = $1 AND pos = $2"};
constexpr PgStatement kEntryOf{"vr_entry_of",
                               "SELECT k, seq FROM vendalo_record_keys WHERE file = $1 AND key = $2 AND pos = $3"};
constexpr PgStatement kCountRecs{"vr_count", "SELECT count(*) FROM vendalo_records WHERE file = $1"};
// Counts distinct mapped keys, so a run of duplicates counts once and values that collate alike
// are one value. A key without entries gives no row at all.
constexpr PgStatement kCountKeys{"vr_count_keys",
                                 "SELECT key::int8, count(DISTINCT k) FROM vendalo_record_keys WHERE file = $1"
                                 " GROUP BY key"};
// A session-level lock: COMMIT and ROLLBACK leave it in place, so it lasts until kReleaseLock,
// pg_advisory_unlock_all or the end of the session.
constexpr PgStatement kTryLock{"vr_try_lock", "SELECT pg_try_advisory_lock($1::int4, $2::int4)"};
constexpr PgStatement kReleaseLock{"vr_unlock", "SELECT pg_advisory_unlock($1::int4, $2::int4)"};
// Held once for each open handle. kTryReplace asks for the same pair of numbers exclusively, so a
// handle open in another session keeps the file from being replaced, and a replacement under way
// keeps the file from being opened.
constexpr PgStatement kTryShared{"vr_try_shared", "SELECT pg_try_advisory_lock_shared($1::int4, 0)"};
constexpr PgStatement kUnlockShared{"vr_unlock_shared", "SELECT pg_advisory_unlock_shared($1::int4, 0)"};
// A transaction-level lock: the COMMIT or ROLLBACK of Create frees it, with no unlock statement.
constexpr PgStatement kTryReplace{"vr_try_replace", "SELECT pg_try_advisory_xact_lock($1::int4, 0)"};

// Seeks: the entry and its record, one statement a direction. $1 file, $2 key, $3 mapped key, $4 seq.
#define VR_SEEK "SELECT e.k, e.seq, e.pos, r.data, r.sum FROM vendalo_record_keys e JOIN vendalo_records r" \
                " ON r.file = e.file AND r.pos = e.pos WHERE e.file = $1 AND e.key = $2"
#define VR_UP " ORDER BY e.k, e.seq LIMIT 1"
#define VR_DOWN " ORDER BY e.k DESC, e.seq DESC LIMIT 1"
// seek() picks a statement by the numeric value of Seek, so these rows must stand in the order of
// that enum. It binds four parameters each time; the IS NOT NULL tests refer to those that a
// statement does not otherwise compare and give them a type. The last two statements compare (k,
// seq) as a pair: after (K, 5) comes (K, 9), and then the first entry of a greater k.
constexpr PgStatement kSeeks[] = {
    {"vr_seek_eq", VR_SEEK " AND e.k = $3 AND $4::int8 IS NOT NULL" VR_UP},
    {"vr_seek_gt", VR_SEEK " AND e.k > $3 AND $4::int8 IS NOT NULL" VR_UP},
    {"vr_seek_ge", VR_SEEK " AND e.k >= $3 AND $4::int8 IS NOT NULL" VR_UP},
    {"vr_seek_lt", VR_SEEK " AND e.k < $3 AND $4::int8 IS NOT NULL" VR_DOWN},
    {"vr_seek_le", VR_SEEK " AND e.k <= $3 AND $4::int8 IS NOT NULL" VR_DOWN},
    {"vr_seek_first", VR_SEEK " AND $3::bytea IS NOT NULL AND $4::int8 IS NOT NULL" VR_UP},
    {"vr_seek_last", VR_SEEK " AND $3::bytea IS NOT NULL AND $4::int8 IS NOT NULL" VR_DOWN},
    {"vr_seek_after", VR_SEEK " AND (e.k, e.seq) > ($3, $4)" VR_UP},
    {"vr_seek_before", VR_SEEK " AND (e.k, e.seq) < ($3, $4)" VR_DOWN},
};
#undef VR_SEEK
#undef VR_UP
#undef VR_DOWN

// Statuses that the bodies passed to write() return from their own checks, before they alter a
// record or a key entry. write() keeps a bulk transaction alive on these, so another status
// belongs here only if it is returned that early.
bool changed_nothing(std::int16_t st) {
  return st == kDuplicateKey || st == kKeyNotModifiable || st == kInvalidPositioning;
}


PgEngine* g_pg = nullptr;
std::once_flag g_pg_once;

std::vector<PgEngine*>& abandoned_engines() {
  static auto* v = new std::vector<PgEngine*>;  // reachable for ever: a child never frees them
  return *v;
}

// The parent's engine may have been in a call on another thread (its mutex held for ever in the
// child) and its connection is the parent's: the child forgets it and starts a fresh engine on the
// same connection string, which connects on first use.
void pg_after_fork_in_child() {
  if (g_pg == nullptr) return;
  g_pg->abandon();
  abandoned_engines().push_back(g_pg);
  auto* fresh = new PgEngine;
  // Only the connection string is carried over. Handles opened before the fork are unknown to the
  // child's engine, and their blocks are answered kFileNotOpen there.
  fresh->take_configuration(*g_pg);
  g_pg = fresh;
}

}  // namespace

const char* pg_schema_sql() { return kSchema; }

std::int16_t pg_migrate(PgSession& s) {
  PgResult r;
  if (std::int16_t st = s.run(kHasSum, PgParams(), r); st != kOk) return st;
  // No tables yet, tables of another program (left for Open to answer), or migrated already.
  if (r.rows() != 1 || !r.boolean(0, 0) || r.boolean(0, 1)) return kOk;
  const std::int16_t st = s.exec(kAddSum);
  // A statement that fails within the script leaves the script's BEGIN open, and the session would
  // refuse further work until it is rolled back.
  if (st != kOk && s.connected()) s.exec("ROLLBACK").ignore();
  return st;
}


// A handle can hold a position in two ways at once: as its single lock and for the running
// transaction. release() relies on both being asked here, so that giving up one does not give up
// the other.
bool PgHandle::holds(std::uint32_t pos) const {
  return (locked && locked_pos == pos) || std::find(txn_locks.begin(), txn_locks.end(), pos) != txn_locks.end();
}

// Makes the engine on first use and registers the fork handler along with it, once. The reference
// should not be kept across a fork, because in the child g_pg points to a different engine.
PgEngine& pg_engine() {
  std::call_once(g_pg_once, [] {
    g_pg = new PgEngine;
    pthread_atfork(nullptr, nullptr, pg_after_fork_in_child);
  });
  return *g_pg;
}

// Drops handles, lock entries and transaction state before the new connection string is set, so
// position blocks written earlier no longer lead anywhere. migrated_ goes back to false because
// the new string may name a database whose tables have not been looked at.
void PgEngine::configure(const std::string& conninfo) {
  std::lock_guard<std::mutex> guard(mu_);
  handles_.clear();
  locks_.clear();
  txn_active_ = false;
  txn_failed_ = kOk;
  txn_files_.clear();
  migrated_ = false;
  session_.configure(conninfo);
  side_.configure(conninfo);
}

// Reads the parent without taking its mutex, since waiting for it in a forked child could last for
// ever.
void PgEngine::take_configuration(const PgEngine& parent) {
  session_.configure(parent.session_.conninfo());
  side_.configure(parent.session_.conninfo());
}

void PgEngine::abandon() {
  // Nothing else is touched: the engine is left as it was, never to be used again.
  session_.abandon();
  side_.abandon();
}

// Brings the main session up and puts the engine's own state in step with it. The side session is
// not covered; create() connects that one itself when it needs it.
std::int16_t PgEngine::connect() {
  bool reconnected = false;
  std::int16_t st = session_.ensure(reconnected);
  if (st == kOk && !migrated_) {
    // Before any statement that names the checksum column is prepared on this connection.
    st = pg_migrate(session_);
    // Stays false after a failure, so the next call tries the migration again.
    migrated_ = st == kOk;
    if (st != kOk) return st;
  }
  if (st == kOk && reconnected) {
    // The old session ended on the server, and every advisory lock it held with it.
    forget_locks();
    // The server gave up the open transaction when its session ended. The failure is remembered so
    // that later reads and writes are answered with it, rather than running outside any
    // transaction, until End or Abort clears it.
    if (txn_active_ && txn_failed_ == kOk) txn_failed_ = kIoError;
    txn_files_.clear();
    // The "open" locks of the handles are taken again; a file gone meanwhile is left to answer later.
    for (auto& h : handles_) {
      if (!h) continue;
      PgResult r;
      if (session_.run(kTryShared, PgParams().add(pg_file_lock_key(h->file->id)), r) != kOk) break;
    }
  }
  return st;
}

// Runs the schema script, whose IF NOT EXISTS clauses leave existing tables and indexes as they
// are. A failure of the script is reported as kIoError unless it is a lack of rights.
std::int16_t PgEngine::ensure_schema() {
  std::lock_guard<std::mutex> guard(mu_);
  if (std::int16_t st = connect(); st != kOk) return st;
  std::int16_t st = session_.exec(kSchema);
  if (st != kOk) session_.exec("ROLLBACK").ignore();
  if (st == kOk || st == kAccessDenied) return st;
  return kIoError;
}

std::int16_t PgEngine::call(std::int16_t op, PositionBlock& pos, Bytes data, std::uint16_t& data_len, Bytes key,
                            std::int16_t key_number) {
  // Held for the whole call: the session, the lock table and work buffers such as row_ and
  // new_mapped_ are shared by all handles.
  std::lock_guard<std::mutex> guard(mu_);
  // The caller may state more than the buffer holds. Later code calls data.first(data_len) and
  // relies on this limit.
  if (data_len > data.size()) data_len = static_cast<std::uint16_t>(data.size());
  DecodedOp d;
  if (std::int16_t st = decode_op(op, d); st != kOk) return st;
  const int base = d.base;

  // These operations work without an open handle, so they are settled before the position block is
  // read. Of the rest, Close, Unlock and Get Position are answered without connecting.
  switch (base) {
    case kOpen: return open(pos, key, key_number);
    case kCreate: return create(data, data_len, key, key_number);
    case kBeginTransaction: return begin_transaction();
    case kEndTransaction: return end_transaction();
    case kAbortTransaction: return abort_transaction();
    case kStop:
    case kReset: return reset_all();
    default: break;
  }
  PgHandle* h = find(pos);
  if (h == nullptr) return kFileNotOpen;
  switch (base) {
    case kClose: return close(*h, pos);
    case kUnlock:
      if (h->locked) {
        // Cleared before release(), which would otherwise find the position still held by this
        // handle and keep the lock.
        h->locked = false;
        release(*h, h->locked_pos);
      }
      return kOk;
    case kGetPosition:
      if (!h->has_current) return kInvalidPositioning;
      if (data_len < 4) return kDataBufferTooShort;
      bytes::put_u32(data, 0, h->current);
      // Given enough room, the caller also gets the seq of the current entry, which is its place
      // among duplicates. Otherwise the answer is the four bytes of the position alone.
      data_len = data_len >= kPositionWithPlaceSize && h->on_key ? put_place(data, h->at.seq) : 4;
      return kOk;
    case kInsert:
    case kUpdate:
    case kDelete:
    case kStat: break;
    default:
      if (!is_get(base)) return kInvalidOperation;
      break;
  }
  // After a failure inside a bulk transaction, reads and writes get that same status until End or
  // Abort. This is tested before connect(), so a failed transaction does not cause a new
  // connection.
  if (txn_active_ && txn_failed_ != kOk) return txn_failed_;
  if (std::int16_t st = connect(); st != kOk) return st;
  // Asked a second time because connect() itself sets txn_failed_ when the session had to be
  // replaced in the middle of a transaction.
  if (txn_active_ && txn_failed_ != kOk) return txn_failed_;
  switch (base) {
    case kInsert: return insert(*h, data, data_len, key_number);
    case kUpdate: return update(*h, data, data_len);
    case kDelete: return erase(*h);
    case kStat: return stat(*h, data, data_len);
    case kGetDirect: return get_direct(*h, d.lock, data, data_len, key, key_number);
    default: return get(*h, base, d.key_only, d.lock, data, data_len, key, key_number);
  }
}

PgHandle* PgEngine::find(const PositionBlock& pos) {
  std::uint32_t id = 0;
  std::uint64_t check = 0;
  if (!read_handle_block(pos, id, check)) return nullptr;
  // Ids count from 1, so id 3 is handles_[2]. A slot is used again after Close, and an old copy of
  // a block can then name a slot that belongs to a later handle; the comparison of checks tells
  // the two apart.
  if (id == 0 || id > handles_.size() || !handles_[id - 1]) return nullptr;
  PgHandle* h = handles_[id - 1].get();
  return h->check == check ? h : nullptr;
}

// ---- Files ----

std::int16_t PgEngine::open(PositionBlock& pos, Bytes key, std::int16_t mode) {
  if (mode != kOpenNormal && mode != kOpenReadOnly) return kInvalidOperation;
  const std::string path = path_from_key(key);
  if (path.empty() || path.size() >= PATH_MAX) return kInvalidFileName;
  if (std::int16_t st = connect(); st != kOk) return st;

  auto h = std::make_unique<PgHandle>();
  h->read_only = mode == kOpenReadOnly;
  // The second round is for a file replaced between look-up and lock, when the path leads to a new
  // id. If that happens in both rounds, Open gives up with kFileInUse.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PgResult r;
    std::int16_t st = session_.run(kFindFile, PgParams().add(path), r);
    if (st != kOk) {
      const std::string& s = session_.sqlstate();
      if (s == "42P01") return kFileNotFound;  // a database without the engine's tables
      if (s == "42501") return kAccessDenied;  // a role without rights on them
      // The two exact codes are tested first because they also begin with "42", the class for
      // which this line gives a broader answer.
      if (s.rfind("42", 0) == 0) return kNotARecordFile;  // tables of another shape
      return st;
    }
    if (r.rows() == 0) return kFileNotFound;
    if (r.is_null(0, 0) || r.is_null(0, 1) || r.is_null(0, 2) || r.text(0, 1) != kPgFormat)
      return kNotARecordFile;
    auto f = std::make_shared<PgFile>();
    f->id = r.int8(0, 0);
    // The id becomes part of the advisory lock keys, so one outside their range is turned away
    // before a lock is asked for.
    if (f->id <= 0 || f->id > kPgMaxFileId) return kNotARecordFile;
    if (decode_file_spec(r.bytes(0, 2), f->spec) != kOk) return kNotARecordFile;
    // Counts are not kept in the handle's definition. stat() fills in fresh ones, and a key
    // without entries gets no row there and relies on this 0.
    for (KeyDef& k : f->spec.keys) k.distinct_values = 0;
    f->spec.record_count = 0;
    f->keys = key_layouts(f->spec);

    PgResult lr;
    // Taken before the row is looked up again. Once this shared lock is held, a Create in another
    // session cannot get its exclusive one, so a file found alive after this point stays while the
    // lock is held.
    if ((st = session_.run(kTryShared, PgParams().add(pg_file_lock_key(f->id)), lr)) != kOk) return st;
    if (!lr.boolean(0, 0)) return kFileInUse;  // being replaced right now
    // Replaced between the look-up and the lock: look again.
    PgResult alive;
    st = session_.run(kFileAlive, PgParams().add(f->id), alive);
    if (st != kOk || alive.rows() == 0) {
      PgResult u;
      // PostgreSQL counts repeated advisory locks of one session, so this gives back the one taken
      // above and leaves those of other handles on the same file.
      session_.run(kUnlockShared, PgParams().add(pg_file_lock_key(f->id)), u).ignore();
      if (st != kOk) return st;
      continue;
    }
    h->file = std::move(f);
    break;
  }
  if (!h->file) return kFileInUse;

  std::size_t slot = 0;
  while (slot < handles_.size() && handles_[slot]) ++slot;
  if (slot == handles_.size()) handles_.emplace_back();
  h->check = next_handle_check(next_check_);
  h->id = static_cast<std::uint32_t>(slot + 1);
  // Written after everything that can be refused, so an Open answered with an error leaves the
  // caller's block as it was.
  write_handle_block(pos, h->id, h->check);
  handles_[slot] = std::move(h);
  return kOk;
}

std::int16_t PgEngine::close(PgHandle& h, PositionBlock& pos) {
  if (h.locked) {
    h.locked = false;
    release(h, h.locked_pos);
  }
  // Records written inside a running bulk transaction stay locked until it ends; the handle's
  // entries in the lock table move to no handle (0) so that finishing the transaction frees them.
  for (auto it = locks_.begin(); it != locks_.end(); ++it)
    if (it->second == h.id) it->second = 0;
  if (session_.connected()) {
    PgResult r;
    // One unlock for the one shared lock taken by Open. Other handles of this session on the same
    // file keep theirs, because the server counts them.
    session_.run(kUnlockShared, PgParams().add(pg_file_lock_key(h.file->id)), r).ignore();
  }
  clear_handle_block(pos);
  // This destroys h, so it comes last: the steps above still read h.file and h.id.
  handles_[h.id - 1].reset();
  return kOk;
}

std::int16_t PgEngine::create(Bytes data, std::uint16_t data_len, Bytes key, std::int16_t key_number) {
  const std::string path = path_from_key(key);
  if (path.empty() || path.size() >= PATH_MAX - 64) return kInvalidFileName;
  FileSpec spec;
  if (std::int16_t st = decode_file_spec(data.first(data_len), spec); st != kOk) return st;
  // Inside a bulk transaction the file is made as outside one, at once and for good, as on the
  // SQLite engine: through a second session, so that neither End nor Abort touches it.
  PgSession& s = txn_active_ ? side_ : session_;
  if (txn_active_) {
    bool reconnected = false;
    if (std::int16_t st = side_.ensure(reconnected); st != kOk) return st;
  } else if (std::int16_t st = connect(); st != kOk) {
    return st;
  }
  {
    PgResult probe;
    // Probed before BEGIN because a failed statement makes a PostgreSQL transaction refuse
    // everything but a rollback, and the schema script brings a BEGIN and COMMIT of its own. Only
    // a missing table (42P01) causes the script to run.
    if (s.run(kFindFile, PgParams().add(path), probe) != kOk && s.sqlstate() == "42P01") {
      if (std::int16_t st = s.exec(kSchema); st != kOk) {
        s.exec("ROLLBACK").ignore();
        return st == kAccessDenied ? st : std::int16_t{kCreateIoError};
      }
    }
  }
  for (KeyDef& k : spec.keys) k.distinct_values = 0;
  spec.record_count = 0;
  const std::vector<std::uint8_t> form = encode_file_spec(spec);

  if (std::int16_t st = s.exec("BEGIN"); st != kOk) return st;
  // Failures after BEGIN leave through this, so that the session is not left inside an open
  // transaction.
  auto fail = [&](std::int16_t st) {
    s.exec("ROLLBACK").ignore();
    return st;
  };
  PgResult r;
  std::int16_t st = s.run(kFindFileForUpdate, PgParams().add(path), r);
  if (st != kOk) return fail(st == kFileInUse ? st : std::int16_t{kCreateIoError});
  if (r.rows() > 0) {
    // With -1 an existing file is left as it is; any other key number goes on to replace it.
    if (key_number == -1) return fail(kFileExists);
    const std::int64_t old = r.int8(0, 0);
    // The lock below would not notice handles opened on the same session, because PostgreSQL does
    // not let a session's own advisory locks conflict with each other. This engine's handles are
    // therefore searched first.
    for (const auto& h : handles_)
      if (h && h->file->id == old) return fail(kFileInUse);
    PgResult lr;
    if ((st = s.run(kTryReplace, PgParams().add(pg_file_lock_key(old)), lr)) != kOk) return fail(st);
    if (!lr.boolean(0, 0)) return fail(kFileInUse);  // somebody has it open
    PgResult dr;
    if ((st = s.run(kDropFile, PgParams().add(old), dr)) != kOk) return fail(kCreateIoError);
  }
  PgResult ar;
  st = s.run(kAddFile, PgParams().add(path).add(kPgFormat).add(bytes::ConstBytes(form)), ar);
  if (st != kOk) return fail(st == kFileInUse ? st : std::int16_t{kCreateIoError});
  // A file's id is part of its lock keys (pg_lock_keys.h), which have room for 2^24 - 1 files.
  if (ar.rows() != 1 || ar.int8(0, 0) > kPgMaxFileId) return fail(kDiskFull);
  if ((st = s.exec("COMMIT")) != kOk) return fail(st == kFileInUse ? st : std::int16_t{kCreateIoError});
  return kOk;
}

std::int16_t PgEngine::stat(PgHandle& h, Bytes data, std::uint16_t& data_len) {
  // A copy, so that the counts of this moment do not get into the definition the handle works
  // with.
  FileSpec spec = h.file->spec;
  PgResult r;
  if (std::int16_t st = session_.run(kCountRecs, PgParams().add(h.file->id), r); st != kOk) return st;
  // count(*) is a 64-bit number and the field has 32 bits: 5,000,000,000 records would be reported
  // as 4,294,967,295 instead of wrapping round.
  spec.record_count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(r.int8(0, 0), 0, 0xFFFFFFFF));
  if (std::int16_t st = session_.run(kCountKeys, PgParams().add(h.file->id), r); st != kOk) return st;
  for (int i = 0; i < r.rows(); ++i) {
    const std::int64_t k = r.int8(i, 0);
    if (k >= 0 && static_cast<std::size_t>(k) < spec.keys.size())
      spec.keys[k].distinct_values = static_cast<std::uint32_t>(std::clamp<std::int64_t>(r.int8(i, 1), 0, 0xFFFFFFFF));
  }
  const std::vector<std::uint8_t> form = encode_file_spec(spec);
  // A short buffer gets the part that fits. If the form takes 60 bytes and there is room for 40,
  // 40 are copied, data_len becomes 40 and the answer is kDataBufferTooShort.
  const std::size_t n = std::min<std::size_t>(form.size(), data_len);
  std::copy_n(form.begin(), n, data.begin());
  data_len = static_cast<std::uint16_t>(n);
  return n < form.size() ? kDataBufferTooShort : kOk;
}

std::int16_t PgEngine::reset_all() {
  if (session_.connected()) {
    // The rollback comes before the unlock, so that no other session can lock a record while a
    // change to it is still open.
    if (txn_active_) session_.exec("ROLLBACK").ignore();
    // Frees the shared file locks along with the record locks, which fits because all handles are
    // dropped below.
    session_.exec("SELECT pg_advisory_unlock_all()").ignore();
  }
  txn_active_ = false;
  txn_failed_ = kOk;
  txn_files_.clear();
  handles_.clear();
  locks_.clear();
  return kOk;
}

// ---- Reads ----

std::int16_t PgEngine::check_row(const PgFile& f, std::int64_t pos, bytes::ConstBytes row, const PgResult& r,
                                 int i, int sum_column) const {
  // The stored checksum is compared with one made from the position as well as the bytes, so a row
  // is tested as the record of that position and not just as a run of bytes.
  const FileSpec& spec = f.spec;
  // Callers narrow the position to 32 bits after this test, so it has to lie between 1 and
  // 4,294,967,295.
  if (pos <= 0 || pos > std::numeric_limits<std::uint32_t>::max()) return kIoError;
  // record_length is the exact size in a fixed-length file and the least size in a variable-length
  // one.
  if (spec.variable_length() ? row.size() < spec.record_length : row.size() != spec.record_length) return kIoError;
  // No checksum: a record written before records carried one, read as it is.
  if (!r.is_null(i, sum_column) &&
      r.int8(i, sum_column) != record_checksum(static_cast<std::uint32_t>(pos), row))
    return kIoError;
  return kOk;
}

// Finds an entry and its record in one statement. On success the entry goes to out and the record
// to row_, where deliver() picks it up; on failure neither is touched.
std::int16_t PgEngine::seek(const PgFile& f, int key, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& out) {
  PgResult r;
  const std::int16_t st = session_.run(kSeeks[static_cast<int>(how)],
                                       PgParams().add(f.id).add(std::int64_t{key}).add(k.view()).add(seq), r);
  if (st != kOk) return st;
  // No row has two meanings: an exact look-up found no such key, while the other searches ran off
  // an end of the index.
  if (r.rows() == 0) return how == Seek::kEqual ? kKeyNotFound : kEndOfFile;
  const bytes::ConstBytes mk = r.bytes(0, 0);
  const bytes::ConstBytes row = r.bytes(0, 3);
  const std::int64_t pos = r.int8(0, 2);
  // The key's length is tested before the copy because out.k.bytes is a fixed array, and because
  // mapped keys of one index compare correctly only at equal length.
  if (mk.size() != f.keys[key].length || check_row(f, pos, row, r, 0, 4) != kOk) return kIoError;
  std::copy(mk.begin(), mk.end(), out.k.bytes.begin());
  out.k.size = static_cast<std::uint16_t>(mk.size());
  out.seq = r.int8(0, 1);
  out.pos = static_cast<std::uint32_t>(pos);
  row_.assign(row.begin(), row.end());
  return kOk;
}

// A missing record is not an error here: the status is kOk and found is false. get_direct() turns
// that into kInvalidRecordAddress, update() and erase() into kInvalidPositioning. On success the
// bytes are in row_.
std::int16_t PgEngine::read_record(const PgFile& f, std::uint32_t pos, bool for_update, bool& found) {
  found = false;
  PgResult r;
  const std::int16_t st =
      session_.run(for_update ? kReadRecForUpdate : kReadRec, PgParams().add(f.id).add(std::int64_t{pos}), r);
  if (st != kOk) return st;
  if (r.rows() == 0) return kOk;
  const bytes::ConstBytes row = r.bytes(0, 0);
  if (check_row(f, std::int64_t{pos}, row, r, 0, 1) != kOk) return kIoError;
  row_.assign(row.begin(), row.end());
  found = true;
  return kOk;
}

// Hands over whatever stands in row_, so no other seek or record read may come between the one
// that found the record and this call.
std::int16_t PgEngine::deliver(PgHandle& h, int key_number, const KeyEntry& e, bool on_key, bool key_only,
                               Bytes data, std::uint16_t& data_len, Bytes key) {
  KeyBytes orig;
  return deliver_found(h, h.file->keys[key_number], row_, key_number, e, on_key, key_only, data, data_len, key, orig);
}

std::int16_t PgEngine::get(PgHandle& h, int op, bool key_only, bool lock, Bytes data, std::uint16_t& data_len,
                           Bytes key, std::int16_t key_number) {
  const PgFile& f = *h.file;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= f.keys.size()) return kInvalidKeyNumber;
  const bool step = op == kGetNext || op == kGetPrevious;
  if (step) {
    // A step needs a place to start from. No key chosen yet is answered first, then a key other
    // than the one the handle stands on, then a handle that has no entry on its key.
    if (h.key < 0) return kInvalidPositioning;
    if (key_number != h.key) return kDifferentKeyNumber;
    if (!h.on_key) return kInvalidPositioning;
  }
  const std::size_t length = f.keys[key_number].length;
  if (key.size() < length) return kKeyBufferTooShort;
  KeyBytes k;
  std::int64_t seq = 0;
  if (takes_key_value(op)) {
    // The size test above makes first(length) valid. Bytes of the buffer beyond the key's length
    // are ignored.
    map_key(f.keys[key_number], f.collate(), key.first(length), k);
  } else if (step) {
    // Both parts of the place are needed. With entries (K, 5) and (K, 9) and the handle on the
    // first, k alone could not lead to the second.
    k = h.at.k;
    seq = h.at.seq;
  }
  const Seek how = seek_for(op);
  KeyEntry e;
  std::int16_t st = kOk;
  // step_ahead returns true when it has settled the step, with the outcome in st; on false the
  // server is asked. Locking reads go past it, because they have to compare what the server holds
  // before and after the lock.
  if (step && !lock && step_ahead(h, key_number, op == kGetNext, e, st))
    return st == kOk ? deliver(h, key_number, e, true, key_only, data, data_len, key) : st;
  st = seek(f, key_number, how, k, seq, e);
  if (st != kOk || !lock) return st == kOk ? deliver(h, key_number, e, true, key_only, data, data_len, key) : st;

  // Lock what was found, then look again: what is returned must be what is now locked.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const std::uint32_t pos = e.pos;
    // Remembers a lock held before this call, so that a failed attempt gives back only what it
    // took itself.
    const bool already = h.holds(pos);
    if (!already && (st = this->lock(h, pos)) != kOk) return st;
    KeyEntry again;
    st = seek(f, key_number, how, k, seq, again);
    // Position, key and seq must all agree. An update made before the lock was taken can move the
    // entry while the position stays the same.
    if (st == kOk && again.pos == pos && again.k == e.k && again.seq == e.seq) {
      take_single_lock(h, pos);
      return deliver(h, key_number, again, true, false, data, data_len, key);
    }
    if (!already) unlock(h, pos);
    if (st != kOk) return st;
    // Another entry now answers the request, and the next round tries to lock that one. When the
    // rounds run out without a match, the answer is kFileInUse.
    e = again;
  }
  return kFileInUse;
}

std::int16_t PgEngine::get_direct(PgHandle& h, bool lock, Bytes data, std::uint16_t& data_len, Bytes key,
                                  std::int16_t key_number) {
  const PgFile& f = *h.file;
  if (data_len < 4) return kDataBufferTooShort;
  const std::uint32_t pos = bytes::get_u32(data, 0);
  if (pos == 0) return kInvalidRecordAddress;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= f.keys.size()) return kInvalidKeyNumber;
  if (key.size() < f.keys[key_number].length) return kKeyBufferTooShort;
  // A read without a lock asks direct_ahead first. As with step_ahead, true means that st is the
  // outcome, and false sends the request on to the server.
  if (KeyEntry ahead; !lock) {
    if (std::int16_t st = kOk; direct_ahead(h, pos, key_number, ahead, st))
      return st == kOk ? deliver(h, key_number, ahead, true, false, data, data_len, key) : st;
  }
  const bool already = h.holds(pos);
  if (lock && !already) {
    if (std::int16_t st = this->lock(h, pos); st != kOk) return st;
  }
  // Gives back only a lock taken by this call, so an error leaves earlier locks as they were.
  auto undo = [&](std::int16_t st) {
    if (lock && !already) unlock(h, pos);
    return st;
  };
  bool found = false;
  // Read without FOR UPDATE: for a locking Get the advisory lock is already held, and update() and
  // erase() take that same lock before they touch a record.
  std::int16_t st = read_record(f, pos, false, found);
  if (st != kOk) return undo(st);
  if (!found) return undo(kInvalidRecordAddress);
  KeyEntry e;
  e.pos = pos;
  bool indexed = false;
  PgResult r;
  // The position says nothing about the place on a key, so the entry is looked up separately. It
  // supplies the k and seq from which Get Next and Get Previous continue.
  if ((st = session_.run(kEntryOf, PgParams().add(f.id).add(std::int64_t{key_number}).add(std::int64_t{pos}), r)) !=
      kOk)
    return undo(st);
  if (r.rows() > 0) {
    const bytes::ConstBytes mk = r.bytes(0, 0);
    if (mk.size() != f.keys[key_number].length) return undo(kIoError);
    std::copy(mk.begin(), mk.end(), e.k.bytes.begin());
    e.k.size = static_cast<std::uint16_t>(mk.size());
    e.seq = r.int8(0, 1);
    indexed = true;
  }
  if (lock) take_single_lock(h, pos);
  // A record that a null key leaves out has no place on that key: it becomes the current record,
  // but Get Next and Get Previous on that key have nowhere to continue from.
  return deliver(h, key_number, e, indexed, false, data, data_len, key);
}

// ---- Writes ----

std::int16_t PgEngine::check_length(const PgHandle& h, std::uint16_t data_len) const {
  const FileSpec& spec = h.file->spec;
  // In a fixed-length file, data that is too long gets the same status as data that is too short.
  if (spec.variable_length() ? data_len < spec.record_length : data_len != spec.record_length) {
    return kDataBufferTooShort;
  }
  return kOk;
}

// Runs w inside a transaction. Outside a bulk transaction it opens one of its own, and a failure
// rolls back all that w did. Inside one there is no savepoint to return to, so a failure that may
// have left something written gives up the whole bulk transaction through fail_transaction().
template <class Write>
std::int16_t PgEngine::write(Write&& w) {
  if (txn_active_) {
    // A failure of the server aborts the whole PostgreSQL transaction; one found before anything
    // was written (a taken key, say) leaves it as it was.
    std::int16_t st = w();
    if (st != kOk && !changed_nothing(st)) fail_transaction(st);
    return st;
  }
  std::int16_t st = session_.exec("BEGIN");
  if (st != kOk) return st;
  st = w();
  if (st == kOk) st = session_.exec("COMMIT");
  // Covers a failed w and a failed COMMIT alike. Without a connection there is nothing to send,
  // since the server ends the transaction along with the session.
  if (st != kOk && session_.connected()) session_.exec("ROLLBACK").ignore();
  return st;
}

// Inside a bulk transaction the file's row is taken by the first write and held to the end, so
// its counters are kept here meanwhile and written once, by End: every update of the row makes a
// new version that the transaction cannot prune, and a row updated at every write of a long
// transaction made each write dearer than the one before.
std::int16_t PgEngine::lock_file_row(const PgFile& f, std::int64_t& last_pos, std::int64_t& last_seq) {
  if (txn_active_) {
    if (auto it = txn_files_.find(f.id); it != txn_files_.end()) {
      last_pos = it->second.last_pos;
      last_seq = it->second.last_seq;
      return kOk;
    }
  }
  // Outside a bulk transaction, or at its first write to this file, the counters come from the row
  // itself. The UPDATE waits for other writers first, so the values returned are the latest ones
  // committed.
  PgResult r;
  if (std::int16_t st = session_.run(kLockFileRow, PgParams().add(f.id), r); st != kOk) return st;
  if (r.rows() == 0) return kIoError;  // the file was replaced or removed under its handle
  last_pos = r.int8(0, 0);
  last_seq = r.int8(0, 1);
  // Entered as unchanged, so that End does not write counters for a file in which, for instance,
  // records were only deleted.
  if (txn_active_) txn_files_[f.id] = PgTxnFile{last_pos, last_seq, false};
  return kOk;
}

std::int16_t PgEngine::set_counters(const PgFile& f, std::int64_t last_pos, std::int64_t last_seq) {
  if (txn_active_) {
    txn_files_[f.id] = PgTxnFile{last_pos, last_seq, true};
    return kOk;
  }
  PgResult r;
  return session_.run(kSetCounters, PgParams().add(f.id).add(last_pos).add(last_seq), r);
}

std::int16_t PgEngine::write_counters() {
  for (const auto& [id, t] : txn_files_) {
    if (!t.changed) continue;
    PgResult r;
    if (std::int16_t st = session_.run(kSetCounters, PgParams().add(id).add(t.last_pos).add(t.last_seq), r); st != kOk)
      return st;
  }
  return kOk;
}

// Looks for the mapped key k on a record other than except. The result is final only while the
// caller holds the file's row, which keeps other writers from adding the same key afterwards.
std::int16_t PgEngine::key_taken(const PgFile& f, int key, const KeyBytes& k, std::uint32_t except, bool& taken) {
  PgResult r;
  std::int16_t st =
      session_.run(kKeyTaken, PgParams().add(f.id).add(std::int64_t{key}).add(k.view()).add(std::int64_t{except}), r);
  taken = st == kOk && r.rows() > 0;
  return st;
}

std::int16_t PgEngine::add_entry(const PgFile& f, int key, const KeyBytes& k, std::uint32_t pos, std::int64_t seq) {
  PgResult r;
  return session_.run(kAddEntry,
                      PgParams().add(f.id).add(std::int64_t{key}).add(k.view()).add(seq).add(std::int64_t{pos}), r);
}

// Fills mapped and null by key number. The null test needs the original bytes, because null values
// are given unmapped. A null key gets a mapped value as well, so callers must look at null before
// they use it for an entry.
void PgEngine::compute_keys(const PgFile& f, bytes::ConstBytes data, std::vector<KeyBytes>& mapped,
                            std::vector<bool>& null) const {
  mapped.resize(f.keys.size());
  null.assign(f.keys.size(), false);
  KeyBytes orig;
  for (std::size_t i = 0; i < f.keys.size(); ++i) {
    extract_key(f.keys[i], data, orig);
    null[i] = key_is_null(f.keys[i], orig.view());
    map_key(f.keys[i], f.collate(), orig.view(), mapped[i]);
  }
}

std::int16_t PgEngine::insert(PgHandle& h, Bytes data, std::uint16_t data_len, std::int16_t key_number) {
  if (h.read_only) return kAccessDenied;
  if (std::int16_t st = check_length(h, data_len); st != kOk) return st;
  const PgFile& f = *h.file;
  if (key_number < 0 || static_cast<std::size_t>(key_number) >= f.keys.size()) return kInvalidKeyNumber;
  const bytes::ConstBytes rec = data.first(data_len);
  KeyEntry e;
  bool indexed = false;
  std::int16_t st = write([&]() -> std::int16_t {
    std::int64_t last_pos = 0, last_seq = 0;
    // The file's row is the writers' queue: once it is held, the checks below stay true.
    if (std::int16_t s = lock_file_row(f, last_pos, last_seq); s != kOk) return s;
    compute_keys(f, rec, new_mapped_, new_null_);
    for (std::size_t i = 0; i < f.keys.size(); ++i) {
      // Every unique key is tested before the first row is written, so kDuplicateKey leaves
      // nothing half done and a bulk transaction can go on.
      if (f.keys[i].duplicates || new_null_[i]) continue;
      bool taken = false;
      if (std::int16_t s = key_taken(f, static_cast<int>(i), new_mapped_[i], 0, taken); s != kOk) return s;
      if (taken) return kDuplicateKey;
    }
    // Positions are four bytes and never reused: a file that has used them all is full.
    if (last_pos >= std::numeric_limits<std::uint32_t>::max()) return kDiskFull;
    const auto pos = static_cast<std::uint32_t>(last_pos + 1);
    PgResult r;
    if (std::int16_t s = session_.run(
            kInsertRec, PgParams().add(f.id).add(std::int64_t{pos}).add(rec).add(record_checksum(pos, rec)), r);
        s != kOk)
      return s;
    for (std::size_t i = 0; i < f.keys.size(); ++i) {
      if (new_null_[i]) continue;
      // One counter serves all keys of the file: with last_seq at 20 and two keys that allow
      // duplicates, their entries get 21 and 22. A unique key uses 0, so the primary key (file,
      // key, k, seq) itself admits one entry for each value.
      const std::int64_t seq = f.keys[i].duplicates ? ++last_seq : 0;
      if (std::int16_t s = add_entry(f, static_cast<int>(i), new_mapped_[i], pos, seq); s != kOk) return s;
      if (static_cast<int>(i) == key_number) {
        e.k = new_mapped_[i];
        e.seq = seq;
        indexed = true;
      }
    }
    e.pos = pos;
    return set_counters(f, std::int64_t{pos}, last_seq);
  });
  // The handle moves to the new record only after the write has succeeded; otherwise it stays
  // where it was.
  if (st == kOk) stand_on(h, key_number, indexed, e);
  return st;
}

std::int16_t PgEngine::update(PgHandle& h, Bytes data, std::uint16_t data_len) {
  if (h.read_only) return kAccessDenied;
  if (!h.has_current) return kInvalidPositioning;
  if (std::int16_t st = check_length(h, data_len); st != kOk) return st;
  const std::uint32_t pos = h.current;
  // Notes whether the lock is new, because only a new one may be given back or passed to the
  // transaction below.
  const bool took = !h.holds(pos);
  if (took) {
    if (std::int16_t st = lock(h, pos); st != kOk) return st;
  }
  const PgFile& f = *h.file;
  const int cursor_key = h.key;
  const bytes::ConstBytes rec = data.first(data_len);
  KeyEntry e;
  bool indexed = false;
  std::int16_t st = write([&]() -> std::int16_t {
    std::int64_t last_pos = 0, last_seq = 0;
    if (std::int16_t s = lock_file_row(f, last_pos, last_seq); s != kOk) return s;
    bool found = false;
    // The record is read again because it may have changed since the handle was placed on it, and
    // the old keys must be those that are in the index now.
    if (std::int16_t s = read_record(f, pos, true, found); s != kOk) return s;
    if (!found) return kInvalidPositioning;
    compute_keys(f, row_, old_mapped_, old_null_);
    compute_keys(f, rec, new_mapped_, new_null_);
    // A key "changes" when its place in the index changes (see the SQLite engine's update).
    auto moves = [&](std::size_t i) {
      // The comparison is between mapped keys: under a table that folds case, changing "apple" to
      // "APPLE" is no move, and the entry stays while the record's bytes change. Null before and
      // after is no move either.
      return old_null_[i] != new_null_[i] || (!new_null_[i] && !(old_mapped_[i] == new_mapped_[i]));
    };
    // Both rounds of checks come before kUpdateRec, so a refusal leaves the record and its entries
    // as they were.
    for (std::size_t i = 0; i < f.keys.size(); ++i)
      if (!f.keys[i].modifiable && moves(i)) return kKeyNotModifiable;
    for (std::size_t i = 0; i < f.keys.size(); ++i) {
      if (f.keys[i].duplicates || new_null_[i] || !moves(i)) continue;
      bool taken = false;
      if (std::int16_t s = key_taken(f, static_cast<int>(i), new_mapped_[i], pos, taken); s != kOk) return s;
      if (taken) return kDuplicateKey;
    }
    PgResult r;
    if (std::int16_t s = session_.run(
            kUpdateRec, PgParams().add(f.id).add(std::int64_t{pos}).add(rec).add(record_checksum(pos, rec)), r);
        s != kOk)
      return s;
    bool seq_used = false;
    for (std::size_t i = 0; i < f.keys.size(); ++i) {
      const int key = static_cast<int>(i);
      std::int64_t seq = 0;
      if (moves(i)) {
        // A changed key leaves its place and joins the end of its new run of duplicates.
        if (!old_null_[i]) {
          // The old entry is removed by key and position, so this has to run before the new one is
          // added; in the other order both would be deleted.
          if (std::int16_t s = session_.run(
                  kRemoveEntry, PgParams().add(f.id).add(std::int64_t{key}).add(std::int64_t{pos}), r);
              s != kOk)
            return s;
        }
        if (!new_null_[i]) {
          if (f.keys[i].duplicates) {
            // With last_seq at 12 the moved entry gets 13, a number above those already given out
            // in this file, which places it behind its equals.
            seq = ++last_seq;
            seq_used = true;
          }
          if (std::int16_t s = add_entry(f, key, new_mapped_[i], pos, seq); s != kOk) return s;
        }
      } else if (key == cursor_key && !new_null_[i]) {
        // The handle's key did not move, but h.at is rebuilt below and needs the entry's present
        // seq so that stepping goes on from the same place.
        if (std::int16_t s = session_.run(
                kEntryOf, PgParams().add(f.id).add(std::int64_t{key}).add(std::int64_t{pos}), r);
            s != kOk)
          return s;
        if (r.rows() > 0) seq = r.int8(0, 1);
      }
      if (key == cursor_key && !new_null_[i]) {
        e.k = new_mapped_[i];
        e.seq = seq;
        indexed = true;
      }
    }
    e.pos = pos;
    // Without a new seq the counters are as they were read, and writing them again would only add
    // work.
    if (!seq_used) return kOk;
    return set_counters(f, last_pos, last_seq);
  });
  if (st != kOk) {
    if (took) unlock(h, pos);
    return st;
  }
  if (took) {
    // In a bulk transaction the change is still open, so the lock passes to txn_locks until the
    // transaction ends. Otherwise write() has already committed and the lock can go.
    if (txn_active_ && txn_failed_ == kOk) {
      h.txn_locks.push_back(pos);
    } else {
      unlock(h, pos);
    }
  }
  if (cursor_key >= 0) {
    // If the record is now null on the handle's key, on_key becomes false, and a later Get Next or
    // Get Previous is answered kInvalidPositioning.
    h.on_key = indexed;
    h.at = e;
  }
  return kOk;
}

std::int16_t PgEngine::erase(PgHandle& h) {
  if (h.read_only) return kAccessDenied;
  if (!h.has_current) return kInvalidPositioning;
  const std::uint32_t pos = h.current;
  const bool took = !h.holds(pos);
  if (took) {
    if (std::int16_t st = lock(h, pos); st != kOk) return st;
  }
  const PgFile& f = *h.file;
  std::int16_t st = write([&]() -> std::int16_t {
    std::int64_t last_pos = 0, last_seq = 0;
    if (std::int16_t s = lock_file_row(f, last_pos, last_seq); s != kOk) return s;
    bool found = false;
    if (std::int16_t s = read_record(f, pos, true, found); s != kOk) return s;
    if (!found) return kInvalidPositioning;
    PgResult r;
    if (std::int16_t s = session_.run(kRemoveEntries, PgParams().add(f.id).add(std::int64_t{pos}), r); s != kOk)
      return s;
    return session_.run(kDeleteRec, PgParams().add(f.id).add(std::int64_t{pos}), r);
  });
  if (st != kOk) {
    if (took) unlock(h, pos);
    return st;
  }
  const bool keep = txn_active_ && txn_failed_ == kOk;
  if (took) {
    if (keep) {
      h.txn_locks.push_back(pos);
    } else {
      unlock(h, pos);
    }
  }
  // A second Update or Delete is then answered kInvalidPositioning instead of reaching for the
  // deleted position.
  h.has_current = false;  // the place on the key path stays: Get Next continues after it
  // Applies to a position that was already the handle's single lock, in which case took is false.
  // The lock passes to the transaction or is released. txn_locks may then name the position twice,
  // which does no harm because unlock() ignores a position without an entry.
  if (h.locked && h.locked_pos == pos) {
    h.locked = false;
    if (keep) {
      h.txn_locks.push_back(pos);
    } else {
      release(h, pos);
    }
  }
  return kOk;
}

// ---- Locks ----

std::int16_t PgEngine::lock(PgHandle& h, std::uint32_t pos) {
  const auto id = std::make_pair(h.file->id, pos);
  // The engine's own table must be asked first. All handles share one session, and PostgreSQL
  // grants a session a lock it already has, so the server would not keep two handles of this
  // engine apart.
  if (auto it = locks_.find(id); it != locks_.end()) return it->second == h.id ? kOk : kRecordInUse;
  // Comes after the table, so a read-only handle sees kRecordInUse for a record that another
  // handle here has locked, and kLockError otherwise.
  if (h.read_only) return kLockError;
  PgResult r;
  if (std::int16_t st = session_.run(kTryLock, PgParams().add(pg_file_lock_key(h.file->id)).add(pg_record_lock_key(pos)), r); st != kOk) return st;
  if (!r.boolean(0, 0)) return kRecordInUse;
  // Entered only when the server has granted the lock, so that one entry stands for one lock to be
  // given back.
  locks_[id] = h.id;
  return kOk;
}

// Gives the lock back without asking whether the handle still counts on it; release() is the form
// that asks. A position without an entry, or with the entry of another open handle, is left alone.
void PgEngine::unlock(PgHandle& h, std::uint32_t pos) {
  const auto id = std::make_pair(h.file->id, pos);
  auto it = locks_.find(id);
  if (it == locks_.end() || (it->second != h.id && it->second != 0)) return;
  locks_.erase(it);
  if (session_.connected()) {
    PgResult r;
    session_.run(kReleaseLock, PgParams().add(pg_file_lock_key(h.file->id)).add(pg_record_lock_key(pos)), r).ignore();
  }
}

// For callers that have just dropped one of the handle's two claims, the single lock or the
// transaction's. The lock goes only if the other claim is not there.
void PgEngine::release(PgHandle& h, std::uint32_t pos) {
  if (!h.holds(pos)) unlock(h, pos);
}

// Called once lock() has succeeded for pos. A handle has one single lock, so with an old one on
// position 5 and a new one on 9, position 5 is released unless the running transaction also holds
// it.
void PgEngine::take_single_lock(PgHandle& h, std::uint32_t pos) {
  if (h.locked && h.locked_pos != pos) {
    h.locked = false;
    release(h, h.locked_pos);
  }
  h.locked = true;
  h.locked_pos = pos;
}

// Clears the engine's own notes without a word to the server, for the case where the session that
// held the locks is gone.
void PgEngine::forget_locks() {
  locks_.clear();
  for (auto& h : handles_) {
    if (!h) continue;
    h->locked = false;
    h->txn_locks.clear();
  }
}

// ---- Bulk transactions ----

std::int16_t PgEngine::begin_transaction() {
  if (txn_active_) return kTransactionActive;
  if (std::int16_t st = connect(); st != kOk) return st;
  if (std::int16_t st = session_.exec("BEGIN"); st != kOk) return st;
  txn_active_ = true;
  txn_failed_ = kOk;
  return kOk;
}

std::int16_t PgEngine::end_transaction() {
  if (!txn_active_) return kNoTransaction;
  if (txn_failed_ != kOk) {
    // Copied first because finish_transaction() resets txn_failed_. End reports the failure once,
    // and after that a new transaction can begin.
    const std::int16_t st = txn_failed_;
    finish_transaction();
    return st;
  }
  // The counters kept in memory have to be in the row before COMMIT, or later inserts would start
  // from old values and hand out positions that are already in use.
  std::int16_t st = write_counters();
  if (st == kOk) st = session_.exec("COMMIT");
  if (st != kOk && session_.connected()) session_.exec("ROLLBACK").ignore();
  // Runs after the COMMIT, so a record's lock is released only when its change is visible to
  // others, and also after a failed one, so that no lock outlives the transaction.
  finish_transaction();
  return st;
}

std::int16_t PgEngine::abort_transaction() {
  if (!txn_active_) return kNoTransaction;
  if (session_.connected()) session_.exec("ROLLBACK").ignore();
  finish_transaction();
  return kOk;
}

// Undoes the transaction on the server but leaves txn_active_ true. The caller still has to send
// End or Abort, and until then reads and writes are answered with st.
void PgEngine::fail_transaction(std::int16_t st) {
  if (session_.connected()) session_.exec("ROLLBACK").ignore();
  txn_failed_ = st;
  txn_files_.clear();
  // Nothing of the transaction is left to protect.
  for (auto& h : handles_) {
    if (!h) continue;
    // The list is emptied before release() is called, because holds() would otherwise find the
    // position in it and keep the lock. A position that is also the handle's single lock stays
    // locked.
    std::vector<std::uint32_t> held = std::move(h->txn_locks);
    h->txn_locks.clear();
    for (std::uint32_t pos : held) release(*h, pos);
  }
}

// Called when the server's side of the transaction is over, whether committed, rolled back or lost
// with its session. It gives back the locks kept for the transaction and resets the state, so that
// Begin is accepted again.
void PgEngine::finish_transaction() {
  for (auto& h : handles_) {
    if (!h) continue;
    std::vector<std::uint32_t> held = std::move(h->txn_locks);
    h->txn_locks.clear();
    for (std::uint32_t pos : held) release(*h, pos);
  }
  // Locks of handles closed during the transaction (held by no handle now).
  for (auto it = locks_.begin(); it != locks_.end();) {
    if (it->second == 0) {
      if (session_.connected()) {
        PgResult r;
        session_.run(kReleaseLock, PgParams().add(pg_file_lock_key(it->first.first)).add(pg_record_lock_key(it->first.second)), r).ignore();
      }
      it = locks_.erase(it);
    } else {
      ++it;
    }
  }
  txn_active_ = false;
  txn_failed_ = kOk;
  txn_files_.clear();
}

}  // namespace recmgr::detail
