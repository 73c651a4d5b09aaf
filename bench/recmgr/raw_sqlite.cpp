// Raw SQLite, the reference of the SQLite engine (reference.h).
#include <sqlite3.h>

#include <cstring>

#include "bench/recmgr/reference.h"

namespace recmgr_bench {

namespace {

// Each statement is prepared once and reused by binding, stepping and resetting. A reset must come
// before the next binding, and after the columns are copied, since it invalidates their pointers.
class RawSqlite final : public Reference {
 public:
  explicit RawSqlite(const std::string& path) {
    check(sqlite3_open(path.c_str(), &db_) == SQLITE_OK, "raw open");
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
    // The positions rise from 1 in order of insertion and break ties between equal k1 values.
    exec("CREATE TABLE IF NOT EXISTS rec(pos INTEGER PRIMARY KEY AUTOINCREMENT, k0 BLOB NOT NULL UNIQUE,"
         " k1 BLOB NOT NULL, k2 BLOB NOT NULL, data BLOB NOT NULL);"
         "CREATE INDEX IF NOT EXISTS rec_k1 ON rec(k1, pos); CREATE INDEX IF NOT EXISTS rec_k2 ON rec(k2, pos);");
    insert_ = prepare("INSERT INTO rec(k0, k1, k2, data) VALUES(?1, ?2, ?3, ?4)");
    equal_ = prepare("SELECT data FROM rec WHERE k0 = ?1");
    scan_[0] = prepare("SELECT data FROM rec ORDER BY k0");
    scan_[1] = prepare("SELECT data FROM rec ORDER BY k1, pos");
    // The bound position is selected back unchanged, so both seek statements share their
    // parameters and column numbers.
    next_[0] = prepare("SELECT k0, ?2, data FROM rec WHERE k0 > ?1 ORDER BY k0 LIMIT 1");
    next_[1] = prepare("SELECT k1, pos, data FROM rec WHERE (k1, pos) > (?1, ?2) ORDER BY k1, pos LIMIT 1");
  }
  ~RawSqlite() override {
    // The statements go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (sqlite3_stmt* s : {insert_, equal_, scan_[0], scan_[1], next_[0], next_[1]}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void begin() override { exec("BEGIN"); }
  void commit() override { exec("COMMIT"); }
  void insert(const Buffer& rec) override {
    const Buffer k0 = mapped_key(rec, 0), k1 = mapped_key(rec, 1), k2 = mapped_key(rec, 2);
    // SQLITE_STATIC makes no copy, so the key buffers and rec must stay alive and unchanged until
    // the step is done. The next call binds new ones before it steps.
    sqlite3_bind_blob(insert_, 1, k0.data(), k0.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 2, k1.data(), k1.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 3, k2.data(), k2.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 4, rec.data(), rec.size(), SQLITE_STATIC);
    check(sqlite3_step(insert_) == SQLITE_DONE, "raw insert");
    sqlite3_reset(insert_);
  }
  bool get_equal(const Buffer& k0, Buffer& out) override {
    sqlite3_bind_blob(equal_, 1, k0.data(), k0.size(), SQLITE_STATIC);
    const bool found = sqlite3_step(equal_) == SQLITE_ROW;
    if (found) copy_out(equal_, 0, out);
    // Ends the read as well; a statement left on its row would keep its read transaction open.
    sqlite3_reset(equal_);
    return found;
  }
  int stream(int key, Buffer& out) override {
    // The key must be 0 or 1, the only indexes the statement arrays have.
    sqlite3_stmt* s = scan_[key];
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      copy_out(s, 0, out);
      ++n;
    }
    sqlite3_reset(s);
    return n;
  }
  int seek_each(int key, Buffer& out) override {
    sqlite3_stmt* s = next_[key];
    Buffer at;
    sqlite3_int64 pos = 0;
    int n = 0;
    for (;;) {
      // An empty blob, not NULL (which a null pointer would bind): before every key.
      static const std::uint8_t empty = 0;
      // SQLite takes its own copy here because at is overwritten with the found key while the
      // statement is still active.
      sqlite3_bind_blob(s, 1, at.empty() ? &empty : at.data(), at.size(), SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 2, pos);
      // Leaving here skips the reset inside the loop, so the one after it readies the statement
      // for the next scan.
      if (sqlite3_step(s) != SQLITE_ROW) break;
      copy_out(s, 0, at);
      pos = sqlite3_column_int64(s, 1);
      copy_out(s, 2, out);
      sqlite3_reset(s);
      ++n;
    }
    sqlite3_reset(s);
    return n;
  }

 private:
  void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for long.
    check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK, sql);
    return s;
  }
  static void copy_out(sqlite3_stmt* s, int col, Buffer& out) {
    const int n = sqlite3_column_bytes(s, col);
    out.resize(n);
    // For an empty blob SQLite returns a null pointer, which must not reach memcpy; out is then
    // simply empty.
    if (n > 0) std::memcpy(out.data(), sqlite3_column_blob(s, col), n);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr, *equal_ = nullptr;
  sqlite3_stmt* scan_[2] = {};
  sqlite3_stmt* next_[2] = {};
};

}  // namespace

// The caller owns the reference, and destroying it closes the database.
std::unique_ptr<Reference> raw_sqlite(const std::string& path) { return std::make_unique<RawSqlite>(path); }

}  // namespace recmgr_bench
