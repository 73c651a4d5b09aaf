// The SQLite side of a record file: schema, statements, primitive reads and writes (see
// file_store.h and engine_notes.md).
#include "platform/recmgr/file_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/recmgr/record_checksum.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr::detail {

namespace {

constexpr const char* kFormatName = "vendalo-recmgr 1";
int g_busy_timeout_ms = kDefaultBusyTimeoutMs;

SqliteApi& api() { return sqlite_api(); }

// Resets its statement when it goes out of scope, so that no statement ever stays open (and holds
// its read lock) after the call that used it.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  ~Use() { api().reset(s_); }
  int step() { return api().step(s_); }

 private:
  sqlite3_stmt* s_;
};

int bind_key(sqlite3_stmt* s, int index, const KeyBytes& k) {
  return api().bind_blob(s, index, k.bytes.data(), k.size, SQLITE_STATIC);
}

int bind_data(sqlite3_stmt* s, int index, bytes::ConstBytes data) {
  return api().bind_blob(s, index, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
}

// An open failure that means "this is not one of our record files" rather than a passing fault.
bool means_not_ours(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_ERROR:    // no such table or column
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:  // also: a file cut short of the size its header gives
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

std::int16_t open_status(int rc) {
  if (means_not_ours(rc)) return kNotARecordFile;
  return status_from_sqlite(rc);
}

// The errno SQLite kept for the last failure of one of its files (0 when it has none).
int last_errno_of(sqlite3_file* file) {
  int err = 0;
  if (file == nullptr || file->pMethods == nullptr) return 0;
  if (file->pMethods->xFileControl(file, SQLITE_FCNTL_LAST_ERRNO, &err) != SQLITE_OK) return 0;
  return err;
}

// The status of a failure on connection db. A write past the process's file size limit (RLIMIT_FSIZE,
// with SIGXFSZ ignored) fails with EFBIG, which SQLite answers as a plain write error: for the user it
// is a full disk. SQLite's own errno of the connection is often overwritten by then; the one the
// failing file kept (the database or its journal) is not.
std::int16_t db_status(sqlite3* db, int rc) {
  if ((rc & 0xFF) == SQLITE_IOERR && db != nullptr && api().extended_errcode(db) == SQLITE_IOERR_WRITE) {
    if (api().system_errno(db) == EFBIG) return kDiskFull;
    sqlite3_file* main = nullptr;
    sqlite3_file* journal = nullptr;
    if (api().file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &main) == SQLITE_OK && last_errno_of(main) == EFBIG)
      return kDiskFull;
    if (api().file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK &&
        last_errno_of(journal) == EFBIG)
      return kDiskFull;
  }
  return status_from_sqlite(rc);
}

int exec_rc(sqlite3* db, const char* sql) { return api().exec(db, sql, nullptr, nullptr, nullptr); }

std::int16_t exec(sqlite3* db, const char* sql) { return db_status(db, exec_rc(db, sql)); }

// Settings of every connection: rollback journal with full syncs, so that every committed write is
// on disk when the call returns; nothing stored in the file itself may run code. Answers a SQLite
// result code.
int configure(sqlite3* db) {
  api().busy_timeout(db, g_busy_timeout_ms);
  api().db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  api().db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  int rc = exec_rc(db, "PRAGMA journal_mode=DELETE");
  if (rc == SQLITE_OK) rc = exec_rc(db, "PRAGMA synchronous=FULL");
  return rc;
}

// A statement of our schema that does not prepare means the file is not ours.
std::int16_t schema_status(std::int16_t st) { return st == kIoError ? std::int16_t{kNotARecordFile} : st; }

std::string table_name(int key) {
  std::string name = std::to_string(key);
  name.insert(name.begin(), 'k');
  return name;
}

}  // namespace

std::int16_t status_from_sqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return kOk;
    case SQLITE_BUSY:
      // Only another connection's lock held past the busy timeout. SQLITE_LOCKED is a conflict
      // inside one connection, which the engine never makes: it falls to kIoError below rather
      // than sending the caller into a round of retries that cannot succeed.
      return kFileInUse;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return kAccessDenied;
    default:
      // Constraint failures land here too: unique keys are checked before anything is written, so
      // one that SQLite finds means a damaged file, not a duplicate the caller could fix.
      return kIoError;
  }
}

void set_busy_timeout_ms(int ms) { g_busy_timeout_ms = ms; }

FileStore::~FileStore() {
  for (sqlite3_stmt* s : global_) api().finalize(s);
  for (auto& row : per_key_)
    for (sqlite3_stmt* s : row) api().finalize(s);
  if (db_ != nullptr) api().close_v2(db_);
}

std::int16_t FileStore::open(const std::string& path, std::unique_ptr<FileStore>& out) {
  std::unique_ptr<FileStore> fs(new FileStore);
  // Before the connection exists, so that closing the descriptor it takes drops no lock of SQLite's.
  fs->counter_view_.map(path);
  constexpr int kFlags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  // SQLite itself falls back to reading only when the file may not be written; writes then answer
  // kAccessDenied. Any other failure to open is passed on as it is (an I/O error is not turned into
  // a read-only file).
  int rc = api().open_v2(path.c_str(), &fs->db_, SQLITE_OPEN_READWRITE | kFlags, nullptr);
  if (rc != SQLITE_OK) {
    if ((rc & 0xFF) == SQLITE_CANTOPEN) return kAccessDenied;  // the caller saw the file exist
    return open_status(rc);
  }
  fs->writable_ = api().db_readonly(fs->db_, "main") == 0;
  if (rc = configure(fs->db_); rc != SQLITE_OK) return open_status(rc);
  std::int16_t st = fs->load();
  if (st != kOk) return st;
  out = std::move(fs);
  return kOk;
}

std::int16_t FileStore::load() {
  sqlite3_stmt* meta = nullptr;
  int rc = api().prepare_v3(db_, "SELECT value FROM meta WHERE name = ?1", -1, 0, &meta, nullptr);
  if (rc != SQLITE_OK) {
    api().finalize(meta);
    return open_status(rc);
  }
  auto fetch = [&](const char* name, std::vector<std::uint8_t>& value) -> std::int16_t {
    Use use(meta);
    api().bind_text(meta, 1, name, -1, SQLITE_STATIC);
    int r = use.step();
    if (r == SQLITE_DONE) return kNotARecordFile;
    if (r != SQLITE_ROW) return open_status(r);
    auto* p = static_cast<const std::uint8_t*>(api().column_blob(meta, 0));
    int n = api().column_bytes(meta, 0);
    value.assign(p, p + (p != nullptr ? n : 0));
    return kOk;
  };
  std::vector<std::uint8_t> format, form;
  std::int16_t st = fetch("format", format);
  if (st == kOk && (format.size() != std::strlen(kFormatName) ||
                    std::memcmp(format.data(), kFormatName, format.size()) != 0)) {
    st = kNotARecordFile;
  }
  if (st == kOk) st = fetch("spec", form);
  api().finalize(meta);
  if (st != kOk) return st;
  if (decode_file_spec(form, spec_) != kOk) return kNotARecordFile;
  spec_.record_count = 0;
  for (KeyDef& k : spec_.keys) k.distinct_values = 0;
  keys_ = key_layouts(spec_);
  per_key_.assign(keys_.size(), {});
  const std::size_t n = keys_.size();
  for (auto* v : {&old_orig_, &old_mapped_, &new_orig_, &new_mapped_}) v->resize(n);
  old_null_.resize(n);
  new_null_.resize(n);
  deltas_.assign(n + 1, 0);

  // A file made before records carried checksums has no column for them: one that may be written
  // is given it now (its records stay unchecked until they are written again or the file is
  // repaired); one that may only be read is read without.
  sqlite3_stmt* probe = nullptr;
  rc = api().prepare_v3(db_, "SELECT sum FROM rec LIMIT 0", -1, 0, &probe, nullptr);
  api().finalize(probe);
  if (rc != SQLITE_OK) {
    has_sum_ = false;
    if (writable_ && (st = add_sum_column()) != kOk) return st;
  }

  // Preparing a statement of every table shows at once whether the schema is ours.
  sqlite3_stmt* s = nullptr;
  for (Global g : {kReadRec, kReadCounts}) {
    if ((st = global(g, s)) != kOk) return schema_status(st);
  }
  for (std::size_t k = 0; k < n; ++k) {
    if ((st = per_key(static_cast<int>(k), kSeekFirst, s)) != kOk) {
      return schema_status(st);
    }
  }
  return kOk;
}

std::int16_t FileStore::add_sum_column() {
  const int rc = exec_rc(db_, "ALTER TABLE rec ADD COLUMN sum INTEGER");
  if (rc != SQLITE_OK) return open_status(rc);
  has_sum_ = true;
  return kOk;
}

std::int16_t FileStore::create(const std::string& path, const FileSpec& given) {
  FileSpec spec = given;
  spec.record_count = 0;
  for (KeyDef& k : spec.keys) k.distinct_values = 0;
  const std::vector<std::uint8_t> form = encode_file_spec(spec);
  const std::vector<KeyLayout> keys = key_layouts(spec);

  sqlite3* db = nullptr;
  int rc = api().open_v2(path.c_str(), &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (db != nullptr) api().close_v2(db);
    return kCreateIoError;
  }
  std::int16_t st = configure(db) == SQLITE_OK ? kOk : kCreateIoError;
  std::string schema =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE meta(name TEXT PRIMARY KEY, value BLOB NOT NULL);"
      "CREATE TABLE counts(id INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
      "CREATE TABLE rec(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL, sum INTEGER);";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string t = table_name(static_cast<int>(i));
    if (keys[i].duplicates) {
      schema += "CREATE TABLE " + t +
                "(k BLOB NOT NULL, seq INTEGER NOT NULL, pos INTEGER NOT NULL,"
                " PRIMARY KEY(k, seq)) WITHOUT ROWID;"
                "CREATE INDEX " + t + "_pos ON " + t + "(pos);";
    } else {
      schema += "CREATE TABLE " + t + "(k BLOB PRIMARY KEY, pos INTEGER NOT NULL) WITHOUT ROWID;";
    }
  }
  for (std::size_t i = 0; i <= keys.size(); ++i) {
    schema += "INSERT INTO counts(id, n) VALUES(" + std::to_string(i) + ", 0);";
  }
  schema += std::string("INSERT INTO meta(name, value) VALUES('format', CAST('") + kFormatName +
            "' AS BLOB));";
  if (st == kOk) st = exec(db, schema.c_str());
  sqlite3_stmt* ins = nullptr;
  if (st == kOk) {
    rc = api().prepare_v3(db, "INSERT INTO meta(name, value) VALUES('spec', ?1)", -1, 0, &ins, nullptr);
    if (rc == SQLITE_OK) {
      bind_data(ins, 1, form);
      rc = api().step(ins);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    api().finalize(ins);
    st = db_status(db, rc);
  }
  if (st == kOk) st = exec(db, "COMMIT");
  if (st != kOk && api().get_autocommit(db) == 0) exec(db, "ROLLBACK");
  if (api().close_v2(db) != SQLITE_OK && st == kOk) st = kCreateIoError;
  if (st == kIoError) st = kCreateIoError;
  return st;
}

void FileStore::map(int key, bytes::ConstBytes original, KeyBytes& out) const {
  map_key(keys_[key], collate(), original, out);
}

std::int16_t FileStore::prepare(const std::string& sql, sqlite3_stmt*& out) {
  int rc = api().prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                            &out, nullptr);
  if (rc != SQLITE_OK) {
    api().finalize(out);
    out = nullptr;
    return db_status(db_, rc);
  }
  return kOk;
}

std::int16_t FileStore::global(Global which, sqlite3_stmt*& out) {
  if (global_[which] == nullptr) {
    static constexpr const char* kSql[kGlobalCount] = {
        "SELECT data, sum FROM rec WHERE pos = ?1",
        "INSERT INTO rec(pos, data, sum) VALUES(?1, ?2, ?3)",
        "UPDATE rec SET data = ?2, sum = ?3 WHERE pos = ?1",
        "SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name = 'rec'), 0),"
        " ifnull((SELECT max(pos) FROM rec), 0)) + 1",
        "DELETE FROM rec WHERE pos = ?1",
        "SELECT id, n FROM counts",
        "UPDATE counts SET n = n + ?2 WHERE id = ?1",
        "BEGIN IMMEDIATE",
        "BEGIN",
        "COMMIT",
        "ROLLBACK",
    };
    std::string sql = kSql[which];
    // A file made before records carried checksums, open for reading only: none to read.
    if (!has_sum_ && which == kReadRec) sql = "SELECT data, NULL FROM rec WHERE pos = ?1";
    if (std::int16_t st = prepare(sql, global_[which]); st != kOk) return st;
  }
  out = global_[which];
  return kOk;
}

std::string FileStore::per_key_sql(int key, PerKey which) const {
  const bool dup = keys_[key].duplicates;
  const std::string t = table_name(key);
  const std::string sum = has_sum_ ? "r.sum" : "NULL";
  const std::string sel = std::string("SELECT ") + (dup ? "t.k, t.seq, t.pos, r.data, " : "t.k, 0, t.pos, r.data, ") +
                          sum + " FROM " + t + " AS t LEFT JOIN rec AS r ON r.pos = t.pos";
  const std::string up = dup ? " ORDER BY t.k, t.seq LIMIT 1" : " ORDER BY t.k LIMIT 1";
  const std::string down = dup ? " ORDER BY t.k DESC, t.seq DESC LIMIT 1" : " ORDER BY t.k DESC LIMIT 1";
  switch (which) {
    case kSeekEqual: return sel + " WHERE t.k = ?1" + up;
    case kSeekGreater: return sel + " WHERE t.k > ?1" + up;
    case kSeekGreaterOrEqual: return sel + " WHERE t.k >= ?1" + up;
    case kSeekLess: return sel + " WHERE t.k < ?1" + down;
    case kSeekLessOrEqual: return sel + " WHERE t.k <= ?1" + down;
    case kSeekFirst: return sel + up;
    case kSeekLast: return sel + down;
    case kSeekAfter: return sel + (dup ? " WHERE (t.k, t.seq) > (?1, ?2)" : " WHERE t.k > ?1") + up;
    case kSeekBefore: return sel + (dup ? " WHERE (t.k, t.seq) < (?1, ?2)" : " WHERE t.k < ?1") + down;
    case kBatchAfter:
    case kBatchBefore:
    case kBatchGreater:
    case kBatchGreaterOrEqual:
    case kBatchLess:
    case kBatchLessOrEqual: {
      static constexpr PerKey kOne[] = {kSeekAfter, kSeekBefore, kSeekGreater, kSeekGreaterOrEqual, kSeekLess,
                                        kSeekLessOrEqual};
      std::string sql = per_key_sql(key, kOne[which - kBatchAfter]);
      sql.replace(sql.size() - 1, 1, std::to_string(kReadAhead));  // "LIMIT 1" -> "LIMIT n"
      return sql;
    }
    case kDirect:
      return dup ? "SELECT r.data, (SELECT t.seq FROM " + t + " AS t WHERE t.pos = r.pos), " + sum +
                       " FROM rec AS r WHERE r.pos = ?1"
                 : "SELECT r.data, 0, " + sum + " FROM rec AS r WHERE r.pos = ?1";
    case kExists:
      return dup ? "SELECT 1 FROM " + t + " WHERE k = ?1 LIMIT 1" : "SELECT pos FROM " + t + " WHERE k = ?1";
    case kMaxSeq: return "SELECT max(seq) FROM " + t + " WHERE k = ?1";
    case kInsertEntry:
      return dup ? "INSERT INTO " + t + "(k, seq, pos) VALUES(?1, ?2, ?3)"
                 : "INSERT INTO " + t + "(k, pos) VALUES(?1, ?3)";
    case kDeleteEntry:
      return dup ? "DELETE FROM " + t + " WHERE pos = ?3" : "DELETE FROM " + t + " WHERE k = ?1";
    case kPerKeyCount: break;
  }
  return {};
}

std::int16_t FileStore::per_key(int key, PerKey which, sqlite3_stmt*& out) {
  sqlite3_stmt*& slot = per_key_[key][which];
  if (slot == nullptr) {
    if (std::int16_t st = prepare(per_key_sql(key, which), slot); st != kOk) return st;
  }
  out = slot;
  return kOk;
}

std::int16_t FileStore::run(Global which) {
  sqlite3_stmt* s = nullptr;
  if (std::int16_t st = global(which, s); st != kOk) return st;
  Use use(s);
  int rc = use.step();
  return db_status(db_, rc);
}

std::int16_t FileStore::begin(bool immediate) {
  drop_batch();
  return run(immediate && writable_ ? kBeginImmediate : kBeginDeferred);
}

std::int16_t FileStore::commit() {
  drop_batch();
  return run(kCommit);
}

std::int16_t FileStore::begin_read() { return run(kBeginDeferred); }

void FileStore::end_read() {
  if (in_transaction() && run(kCommit) != kOk) run(kRollback);
}

void FileStore::rollback() {
  drop_batch();
  if (in_transaction()) run(kRollback);
}

bool FileStore::change_counter(std::uint32_t& out) {
  // The file change counter: four big-endian bytes at offset 24 of the database header.
  if (counter_view_.mapped() && counter_view_.read(out)) return true;
  constexpr int kCounterOffset = 24;
  sqlite3_file* file = nullptr;
  if (api().file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr) {
    return false;
  }
  unsigned char b[4];
  if (file->pMethods->xRead(file, b, sizeof b, kCounterOffset) != SQLITE_OK) return false;
  out = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  return true;
}

bool FileStore::batch_current() {
  if (!batch_.valid) return false;
  std::uint32_t now = 0;
  if (!change_counter(now) || now != batch_.counter) {
    drop_batch();
    return false;
  }
  return true;
}

// Answers kKeyNotFound when the batch cannot say what follows (k, seq).
std::int16_t FileStore::step_from_batch(int key, bool forward, const KeyBytes& k, std::int64_t seq, KeyEntry& out) {
  if (batch_.key != key || batch_.forward != forward) return kKeyNotFound;
  std::size_t next = 0;
  if (batch_.from_value || !(batch_.from_k == k && batch_.from_seq == seq)) {
    bool found = false;
    for (std::size_t n = 0; n < batch_.size && !found; ++n) {
      const std::size_t i = (batch_.last + n) % batch_.size;
      if (batch_.entries[i].k == k && batch_.entries[i].seq == seq) {
        next = i + 1;
        found = true;
      }
    }
    if (!found) return kKeyNotFound;
  }
  if (next >= batch_.size) return batch_.complete ? std::int16_t{kEndOfFile} : std::int16_t{kKeyNotFound};
  out = batch_.entries[next];
  row_src_ = &batch_.rows[next];
  batch_.last = next;
  return kOk;
}

bool FileStore::start_from_batch(int key, Seek how, const KeyBytes& k, KeyEntry& out, std::int16_t& st) {
  const Seek as = how == Seek::kEqual ? Seek::kGreaterOrEqual : how;
  if (!batch_.from_value || batch_.key != key || batch_.how != as || !(batch_.from_k == k)) return false;
  // The first entry of the batch is the start's answer; an equal start wants that very value.
  if (how == Seek::kEqual && !(batch_.entries[0].k == k)) {
    st = kKeyNotFound;
    return true;
  }
  out = batch_.entries[0];
  row_src_ = &batch_.rows[0];
  batch_.last = 0;
  st = kOk;
  return true;
}

std::int16_t FileStore::fill_batch(int key, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& out) {
  const bool step = how == Seek::kAfter || how == Seek::kBefore;
  const bool forward = how == Seek::kAfter || how == Seek::kGreater || how == Seek::kGreaterOrEqual || how == Seek::kEqual;
  const bool continues = step && batch_.size > 0 && batch_.key == key && batch_.forward == forward &&
                         batch_.entries[batch_.size - 1].k == k && batch_.entries[batch_.size - 1].seq == seq;
  const std::size_t wanted =
      continues ? std::min(kReadAhead, 2 * batch_.wanted) : step ? kFirstReadAhead : kFirstValueReadAhead;
  drop_batch();
  batch_.size = 0;
  PerKey which = kBatchAfter;
  switch (how) {
    case Seek::kAfter: which = kBatchAfter; break;
    case Seek::kBefore: which = kBatchBefore; break;
    case Seek::kGreater: which = kBatchGreater; break;
    case Seek::kEqual:
    case Seek::kGreaterOrEqual: which = kBatchGreaterOrEqual; break;
    case Seek::kLess: which = kBatchLess; break;
    case Seek::kLessOrEqual: which = kBatchLessOrEqual; break;
    default: return kInvalidOperation;
  }
  sqlite3_stmt* s = nullptr;
  std::int16_t st = per_key(key, which, s);
  if (st != kOk) return st;
  // One read transaction for the batch and the counter, so that the counter is the one of the
  // state the batch was read from.
  if ((st = run(kBeginDeferred)) != kOk) return st;
  std::size_t n = 0;
  int rc = SQLITE_DONE;
  {
    Use use(s);
    bind_key(s, 1, k);
    if (step && keys_[key].duplicates) api().bind_int64(s, 2, seq);
    batch_.entries.resize(kReadAhead);
    batch_.rows.resize(kReadAhead);
    std::size_t held = 0;
    while (n < wanted && held < kReadAheadBytes && (rc = use.step()) == SQLITE_ROW) {
      auto* kp = static_cast<const std::uint8_t*>(api().column_blob(s, 0));
      const int kn = api().column_bytes(s, 0);
      // See seek: a damaged table, a key entry without its record, a damaged record. The batch
      // ends before it, so that the walk reads every record up to the damage; the step that
      // reaches it answers the damage.
      // (A record's column reads as no bytes only when it is NULL or empty, and an empty record is
      // damaged anyway: its type is asked only then.)
      auto* dp = static_cast<const std::uint8_t*>(api().column_blob(s, 3));
      bool damaged = kp == nullptr || kn != static_cast<int>(keys_[key].length) ||
                     (dp == nullptr && api().column_type(s, 3) == SQLITE_NULL);
      KeyEntry& e = batch_.entries[n];
      if (!damaged) {
        std::memcpy(e.k.bytes.data(), kp, kn);
        e.k.size = static_cast<std::uint16_t>(kn);
        e.seq = keys_[key].duplicates ? api().column_int64(s, 1) : 0;
        e.pos = static_cast<std::uint32_t>(api().column_int64(s, 2));
        batch_.rows[n].assign(dp, dp + (dp != nullptr ? api().column_bytes(s, 3) : 0));
        damaged = check_row(e.pos, batch_.rows[n], s, 4) != kOk || check_entry(key, e.k, batch_.rows[n]) != kOk;
      }
      if (damaged) {
        if (n == 0) rc = SQLITE_CORRUPT;
        break;
      }
      held += batch_.rows[n].size();
      ++n;
    }
  }
  std::uint32_t counter = 0;
  const bool counted = change_counter(counter);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    run(kRollback);
    return db_status(db_, rc);
  }
  if ((st = run(kCommit)) != kOk) {
    rollback();
    return st;
  }
  if (n == 0) return how == Seek::kEqual ? kKeyNotFound : kEndOfFile;
  batch_.valid = counted;
  batch_.key = key;
  batch_.forward = forward;
  batch_.complete = rc == SQLITE_DONE;
  batch_.counter = counter;
  batch_.from_k = k;
  batch_.from_seq = step ? seq : 0;
  batch_.from_value = !step;
  batch_.how = how == Seek::kEqual ? Seek::kGreaterOrEqual : how;
  batch_.size = n;
  batch_.wanted = wanted;
  batch_.last = 0;
  out = batch_.entries[0];
  row_src_ = &batch_.rows[0];
  // An equal start wants that very value; the batch stays for the walk that follows it.
  if (how == Seek::kEqual && !(out.k == k)) return kKeyNotFound;
  return kOk;
}

bool FileStore::in_transaction() const { return db_ != nullptr && api().get_autocommit(db_) == 0; }

std::int16_t FileStore::seek(int key, Seek how, const KeyBytes& k, std::int64_t seq, KeyEntry& out,
                             bool read_ahead) {
  if (read_ahead && (how == Seek::kAfter || how == Seek::kBefore) && !in_transaction()) {
    const bool forward = how == Seek::kAfter;
    if (batch_current()) {
      std::int16_t st = step_from_batch(key, forward, k, seq, out);
      if (st != kKeyNotFound) return st;
    }
    return fill_batch(key, how, k, seq, out);
  }
  const bool value_start = how == Seek::kGreater || how == Seek::kGreaterOrEqual || how == Seek::kLess ||
                           how == Seek::kLessOrEqual || (how == Seek::kEqual && keys_[key].duplicates);
  if (read_ahead && value_start && !in_transaction()) {
    std::int16_t st = kOk;
    if (batch_current() && start_from_batch(key, how, k, out, st)) return st;
    return fill_batch(key, how, k, 0, out);
  }
  static constexpr PerKey kStmt[] = {kSeekEqual, kSeekGreater, kSeekGreaterOrEqual, kSeekLess,
                                     kSeekLessOrEqual, kSeekFirst, kSeekLast, kSeekAfter, kSeekBefore};
  sqlite3_stmt* s = nullptr;
  if (std::int16_t st = per_key(key, kStmt[static_cast<int>(how)], s); st != kOk) return st;
  Use use(s);
  if (how != Seek::kFirst && how != Seek::kLast) {
    bind_key(s, 1, k);
    if (keys_[key].duplicates && (how == Seek::kAfter || how == Seek::kBefore)) api().bind_int64(s, 2, seq);
  }
  int rc = use.step();
  if (rc == SQLITE_DONE) return how == Seek::kEqual ? kKeyNotFound : kEndOfFile;
  if (rc != SQLITE_ROW) return db_status(db_, rc);
  auto* kp = static_cast<const std::uint8_t*>(api().column_blob(s, 0));
  int kn = api().column_bytes(s, 0);
  if (kp == nullptr || kn != static_cast<int>(keys_[key].length)) return kIoError;  // damaged table
  // A key entry whose record cannot be found means a damaged file. The join is a left join so that
  // such an entry is seen here rather than skipped, which would quietly drop the record from every
  // sequential read.
  if (api().column_type(s, 3) == SQLITE_NULL) return kIoError;
  std::memcpy(out.k.bytes.data(), kp, kn);
  out.k.size = static_cast<std::uint16_t>(kn);
  out.seq = api().column_int64(s, 1);
  out.pos = static_cast<std::uint32_t>(api().column_int64(s, 2));
  auto* dp = static_cast<const std::uint8_t*>(api().column_blob(s, 3));
  row_.assign(dp, dp + (dp != nullptr ? api().column_bytes(s, 3) : 0));
  row_src_ = &row_;
  if (check_row(out.pos, row_, s, 4) != kOk) return kIoError;
  return check_entry(key, out.k, row_);
}

std::int16_t FileStore::read(std::uint32_t pos, int key, KeyEntry& entry, bool& indexed, bool read_ahead) {
  indexed = false;
  if (read_ahead && key >= 0 && batch_.valid && batch_.key == key && !in_transaction()) {
    for (std::size_t n = 0; n < batch_.size; ++n) {
      const std::size_t i = (batch_.last + n) % batch_.size;
      if (batch_.entries[i].pos != pos) continue;
      if (!batch_current()) break;
      entry = batch_.entries[i];
      row_src_ = &batch_.rows[i];
      batch_.last = i;
      indexed = true;
      return kOk;
    }
  }
  sqlite3_stmt* s = nullptr;
  std::int16_t st = key >= 0 ? per_key(key, kDirect, s) : global(kReadRec, s);
  if (st != kOk) return st;
  Use use(s);
  api().bind_int64(s, 1, pos);
  int rc = use.step();
  if (rc == SQLITE_DONE) return kInvalidRecordAddress;
  if (rc != SQLITE_ROW) return db_status(db_, rc);
  keep_row(s);
  if (check_row(pos, row_, s, key >= 0 ? 2 : 1) != kOk) return kIoError;
  if (key < 0) return kOk;
  KeyBytes orig;
  extract_key(keys_[key], row_, orig);
  map(key, orig.view(), entry.k);
  entry.pos = pos;
  if (keys_[key].duplicates) {
    indexed = api().column_type(s, 1) != SQLITE_NULL;
    entry.seq = indexed ? api().column_int64(s, 1) : 0;
  } else {
    indexed = !key_is_null(keys_[key], orig.view());
    entry.seq = 0;
  }
  return kOk;
}

void FileStore::keep_row(sqlite3_stmt* s) {
  auto* dp = static_cast<const std::uint8_t*>(api().column_blob(s, 0));
  row_.assign(dp, dp + (dp != nullptr ? api().column_bytes(s, 0) : 0));
  row_src_ = &row_;
}

std::int16_t FileStore::read_row(std::uint32_t pos, bool& found) {
  found = false;
  sqlite3_stmt* s = nullptr;
  if (std::int16_t st = global(kReadRec, s); st != kOk) return st;
  Use use(s);
  api().bind_int64(s, 1, pos);
  int rc = use.step();
  if (rc == SQLITE_DONE) return kOk;
  if (rc != SQLITE_ROW) return db_status(db_, rc);
  keep_row(s);
  found = true;
  // A write never goes over a damaged record: Update and Delete read the old one through here.
  return check_row(pos, row_, s, 1);
}

std::int16_t FileStore::check_row(std::uint32_t pos, bytes::ConstBytes row, sqlite3_stmt* s, int sum_column) const {
  // Every key lies in the fixed part, which every record holds whole.
  if (spec_.variable_length() ? row.size() < spec_.record_length : row.size() != spec_.record_length) {
    return kIoError;
  }
  // No checksum: written before records carried one, not checked (engine_notes.md). A NULL reads
  // as 0, so only a 0 needs its type looked at.
  const sqlite3_int64 sum = api().column_int64(s, sum_column);
  if (sum == 0 && api().column_type(s, sum_column) == SQLITE_NULL) return kOk;
  return sum == record_checksum(pos, row) ? std::int16_t{kOk} : std::int16_t{kIoError};
}

std::int16_t FileStore::check_entry(int key, const KeyBytes& k, bytes::ConstBytes row) const {
  // An entry must carry the record's own key, and a record that its null key leaves out has none.
  return record_has_key(keys_[key], collate(), row, k) ? std::int16_t{kOk} : std::int16_t{kIoError};
}

void FileStore::compute_keys(bytes::ConstBytes data, std::vector<KeyBytes>& orig,
                             std::vector<KeyBytes>& mapped, std::vector<bool>& null) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    extract_key(keys_[i], data, orig[i]);
    map_key(keys_[i], collate(), orig[i].view(), mapped[i]);
    null[i] = key_is_null(keys_[i], orig[i].view());
  }
}

std::int16_t FileStore::add_entry(int key, const KeyBytes& k, std::uint32_t pos, std::int64_t& seq) {
  seq = 0;
  sqlite3_stmt* s = nullptr;
  std::int16_t st;
  if (keys_[key].duplicates) {
    // A new entry goes to the end of its run of duplicates: after the highest place in use.
    if ((st = per_key(key, kMaxSeq, s)) != kOk) return st;
    Use use(s);
    bind_key(s, 1, k);
    int rc = use.step();
    if (rc != SQLITE_ROW) return db_status(db_, rc);
    const bool new_value = api().column_type(s, 0) == SQLITE_NULL;
    seq = new_value ? 1 : api().column_int64(s, 0) + 1;
    if (new_value) ++deltas_[1 + key];
  } else {
    ++deltas_[1 + key];
  }
  if ((st = per_key(key, kInsertEntry, s)) != kOk) return st;
  Use use(s);
  bind_key(s, 1, k);
  if (keys_[key].duplicates) api().bind_int64(s, 2, seq);
  api().bind_int64(s, 3, pos);
  return db_status(db_, use.step());
}

std::int16_t FileStore::remove_entry(int key, const KeyBytes& k, std::uint32_t pos) {
  sqlite3_stmt* s = nullptr;
  std::int16_t st = per_key(key, kDeleteEntry, s);
  if (st != kOk) return st;
  {
    Use use(s);
    if (keys_[key].duplicates) {
      api().bind_int64(s, 3, pos);
    } else {
      bind_key(s, 1, k);
    }
    int rc = use.step();
    if (rc != SQLITE_DONE) return db_status(db_, rc);
    // Every record has exactly one entry in each key that indexes it; anything else is damage.
    if (api().changes(db_) != 1) return kIoError;
  }
  if (!keys_[key].duplicates) {
    --deltas_[1 + key];
    return kOk;
  }
  if ((st = per_key(key, kExists, s)) != kOk) return st;
  Use use(s);
  bind_key(s, 1, k);
  int rc = use.step();
  if (rc == SQLITE_DONE) {
    --deltas_[1 + key];  // that was the last record with this value
    return kOk;
  }
  return db_status(db_, rc);
}

std::int16_t FileStore::entry_seq(int key, std::uint32_t pos, std::int64_t& seq, bool& found) {
  KeyEntry e;
  std::int16_t st = read(pos, key, e, found);
  seq = e.seq;
  return st;
}

std::int16_t FileStore::apply_deltas() {
  std::int16_t result = kOk;
  for (std::size_t i = 0; i < deltas_.size(); ++i) {
    if (deltas_[i] == 0 || result != kOk) continue;
    sqlite3_stmt* s = nullptr;
    result = global(kAddCount, s);
    if (result != kOk) break;
    Use use(s);
    api().bind_int64(s, 1, static_cast<sqlite3_int64>(i));
    api().bind_int64(s, 2, deltas_[i]);
    int rc = use.step();
    if (rc != SQLITE_DONE) result = db_status(db_, rc);
  }
  std::fill(deltas_.begin(), deltas_.end(), 0);
  return result;
}

template <typename Unchanged>
std::int16_t FileStore::refuse_taken_keys(Unchanged unchanged) {
  sqlite3_stmt* s = nullptr;
  std::int16_t st;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].duplicates || new_null_[i] || unchanged(i)) continue;
    if ((st = per_key(static_cast<int>(i), kExists, s)) != kOk) return st;
    Use use(s);
    bind_key(s, 1, new_mapped_[i]);
    int rc = use.step();
    if (rc == SQLITE_ROW) return kDuplicateKey;
    if (rc != SQLITE_DONE) return db_status(db_, rc);
  }
  return kOk;
}

std::int16_t FileStore::insert(bytes::ConstBytes data, int cursor_key, KeyEntry& entry, bool& indexed) {
  drop_batch();
  indexed = false;
  std::fill(deltas_.begin(), deltas_.end(), 0);
  compute_keys(data, new_orig_, new_mapped_, new_null_);
  sqlite3_stmt* s = nullptr;
  std::int16_t st;
  // Check every unique key first, so that a duplicate changes nothing at all.
  if ((st = refuse_taken_keys([](std::size_t) { return false; })) != kOk) return st;
  // The position AUTOINCREMENT would give, taken beforehand so that the checksum, which covers it,
  // goes in with the record.
  if ((st = global(kNextPos, s)) != kOk) return st;
  std::uint32_t pos = 0;
  {
    Use use(s);
    int rc = use.step();
    if (rc != SQLITE_ROW) return db_status(db_, rc);
    const sqlite3_int64 next = api().column_int64(s, 0);
    // Positions are four bytes and never reused: a file that has used them all is full.
    if (next <= 0 || next > std::numeric_limits<std::uint32_t>::max()) return kDiskFull;
    pos = static_cast<std::uint32_t>(next);
  }
  if ((st = global(kInsertRec, s)) != kOk) return st;
  {
    Use use(s);
    api().bind_int64(s, 1, pos);
    bind_data(s, 2, data);
    api().bind_int64(s, 3, record_checksum(pos, data));
    int rc = use.step();
    if (rc != SQLITE_DONE) return db_status(db_, rc);
  }
  ++deltas_[0];
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (new_null_[i]) continue;
    std::int64_t seq = 0;
    if ((st = add_entry(static_cast<int>(i), new_mapped_[i], pos, seq)) != kOk) return st;
    if (static_cast<int>(i) == cursor_key) {
      entry.k = new_mapped_[i];
      entry.seq = seq;
      indexed = true;
    }
  }
  entry.pos = pos;
  return apply_deltas();
}

std::int16_t FileStore::update(std::uint32_t pos, bytes::ConstBytes data, int cursor_key, KeyEntry& entry,
                               bool& indexed) {
  drop_batch();
  indexed = false;
  std::fill(deltas_.begin(), deltas_.end(), 0);
  bool found = false;
  std::int16_t st = read_row(pos, found);
  if (st != kOk) return st;
  if (!found) return kInvalidPositioning;
  compute_keys(row_, old_orig_, old_mapped_, old_null_);
  compute_keys(data, new_orig_, new_mapped_, new_null_);
  sqlite3_stmt* s = nullptr;
  // A key "changes" when its place in the index changes; a key that only changes in ways its
  // collating sequence ignores (letter case, say) keeps its entry and may change without the
  // modifiable flag.
  auto moves = [&](std::size_t i) {
    return old_null_[i] != new_null_[i] || (!new_null_[i] && !(old_mapped_[i] == new_mapped_[i]));
  };
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (!keys_[i].modifiable && moves(i)) return kKeyNotModifiable;
  }
  if ((st = refuse_taken_keys([&](std::size_t i) { return !moves(i); })) != kOk) return st;
  if ((st = global(kUpdateRec, s)) != kOk) return st;
  {
    Use use(s);
    api().bind_int64(s, 1, pos);
    bind_data(s, 2, data);
    api().bind_int64(s, 3, record_checksum(pos, data));
    int rc = use.step();
    if (rc != SQLITE_DONE) return db_status(db_, rc);
  }
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const int key = static_cast<int>(i);
    std::int64_t seq = 0;
    if (moves(i)) {
      // A changed key leaves its place and joins the end of its new run of duplicates.
      if (!old_null_[i] && (st = remove_entry(key, old_mapped_[i], pos)) != kOk) return st;
      if (!new_null_[i] && (st = add_entry(key, new_mapped_[i], pos, seq)) != kOk) return st;
    } else if (key == cursor_key && !new_null_[i] && keys_[i].duplicates) {
      bool has = false;
      if ((st = entry_seq(key, pos, seq, has)) != kOk) return st;
    }
    if (key == cursor_key && !new_null_[i]) {
      entry.k = new_mapped_[i];
      entry.seq = seq;
      indexed = true;
    }
  }
  entry.pos = pos;
  return apply_deltas();
}

std::int16_t FileStore::erase(std::uint32_t pos) {
  drop_batch();
  std::fill(deltas_.begin(), deltas_.end(), 0);
  bool found = false;
  std::int16_t st = read_row(pos, found);
  if (st != kOk) return st;
  if (!found) return kInvalidPositioning;
  compute_keys(row_, old_orig_, old_mapped_, old_null_);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (old_null_[i]) continue;
    if ((st = remove_entry(static_cast<int>(i), old_mapped_[i], pos)) != kOk) return st;
  }
  sqlite3_stmt* s = nullptr;
  if ((st = global(kDeleteRec, s)) != kOk) return st;
  {
    Use use(s);
    api().bind_int64(s, 1, pos);
    int rc = use.step();
    if (rc != SQLITE_DONE) return db_status(db_, rc);
  }
  --deltas_[0];
  return apply_deltas();
}

std::int16_t FileStore::counts(std::uint32_t& records, std::vector<std::uint32_t>& distinct) {
  records = 0;
  distinct.assign(keys_.size(), 0);
  sqlite3_stmt* s = nullptr;
  if (std::int16_t st = global(kReadCounts, s); st != kOk) return st;
  Use use(s);
  for (;;) {
    int rc = use.step();
    if (rc == SQLITE_DONE) return kOk;
    if (rc != SQLITE_ROW) return db_status(db_, rc);
    sqlite3_int64 id = api().column_int64(s, 0);
    sqlite3_int64 n = api().column_int64(s, 1);
    auto value = static_cast<std::uint32_t>(std::clamp<sqlite3_int64>(n, 0, 0xFFFFFFFF));
    if (id == 0) {
      records = value;
    } else if (id >= 1 && static_cast<std::size_t>(id) <= distinct.size()) {
      distinct[id - 1] = value;
    }
  }
}

}  // namespace recmgr::detail
