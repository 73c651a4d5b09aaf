// One libpq connection, the statements the PostgreSQL engine runs on it, and their answers.
//
// Every statement is prepared once per connection and run with its values as parameters, never
// spliced into the SQL text, so nothing a caller passes (a file name with quotes and semicolons,
// a key of any bytes) can change what a statement does. Byte strings go as binary bytea; results
// come back in binary. SQLSTATEs never leave this file: every answer is a recmgr status.
//
// The connection is made on first use and made again, once, on the first use after it was lost.
// Connections wait at most a few seconds for a server that does not answer (connect timeout,
// keepalives and a TCP user timeout), so a server gone away gives a status, never a hang. A
// connection string may override these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "platform/recmgr/recmgr.h"

struct pg_conn;
struct pg_result;

namespace recmgr::detail {

// How long a statement waits for a row or table lock another session holds before it answers
// kFileInUse; as short as the SQLite engine's busy timeout, for the same reason (the record store
// retries a busy answer).
inline constexpr int kPgLockTimeoutMs = 200;

class PgParams {
 public:
  PgParams& add(std::int64_t v);
  PgParams& add(bytes::ConstBytes b);
  PgParams& add(std::string_view text);
  std::size_t size() const { return values_.size(); }

 private:
  friend class PgSession;
  struct Value {
    std::string text;          // integers and texts
    bytes::ConstBytes bytes;   // byte strings, sent as they are
    bool binary = false;
  };
  std::vector<Value> values_;
};

// A statement's result: rows of binary columns.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* r);
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  ~PgResult();

  int rows() const;
  bool is_null(int row, int col) const;
  std::int64_t int8(int row, int col) const;  // an int8 column
  bool boolean(int row, int col) const;       // a bool column
  bytes::ConstBytes bytes(int row, int col) const;
  std::string_view text(int row, int col) const;

 private:
  pg_result* r_ = nullptr;
};

struct PgStatement {
  const char* name;
  const char* sql;
};

class PgSession {
 public:
  PgSession() = default;
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;
  ~PgSession();

  void configure(std::string conninfo);
  const std::string& conninfo() const { return conninfo_; }
  // Connects when there is no connection or it was lost. Answers kOk, kIoError (no server at
  // that address, a wrong password, a database that does not exist) or kAccessDenied (the
  // connection string itself carries a password, which a shared settings file must not hold). reconnected says that a new
  // connection was made where there had been one: everything the old session held is gone.
  std::int16_t ensure(bool& reconnected);
  bool connected() const { return conn_ != nullptr; }

  // Runs a statement. Answers kOk with its rows in out, or the status of the failure; sqlstate()
  // then holds the failure's SQLSTATE ("" for a lost connection).
  Status run(const PgStatement& stmt, const PgParams& params, PgResult& out);
  // Runs SQL text without parameters (transaction brackets, schema); the text is always a constant.
  Status exec(const char* sql);
  const std::string& sqlstate() const { return sqlstate_; }

  // Forgets the connection without closing it: in a forked child, whose socket is the parent's.
  void abandon();
  void close();

 private:
  std::int16_t answer(pg_result* r, bool expect_rows, PgResult& out);
  std::string conninfo_;
  pg_conn* conn_ = nullptr;
  bool had_connection_ = false;
  std::unordered_set<std::string> prepared_;
  std::string sqlstate_;
};

// The status of a SQLSTATE: lock timeouts, deadlocks and serialisation failures kFileInUse;
// unique violations kDuplicateKey; missing privileges kAccessDenied; a full disk kDiskFull;
// anything else kIoError.
std::int16_t status_from_sqlstate(std::string_view sqlstate);

}  // namespace recmgr::detail
