// The libpq connection of the PostgreSQL engine (pg_session.h).
#include "platform/recmgr/pg_session.h"

#include <libpq-fe.h>

#include <cstring>

#include "platform/recmgr/recmgr.h"

namespace recmgr::detail {

namespace {

void quiet_notices(void*, const char*) {}

std::uint64_t big_endian(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// True when the connection string carries a password (as a keyword or inside a URL).
bool names_a_password(const std::string& conninfo) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
  if (err != nullptr) PQfreemem(err);
  if (opts == nullptr) return false;  // libpq will refuse it itself
  bool found = false;
  for (PQconninfoOption* o = opts; o->keyword != nullptr; ++o) {
    if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && o->val[0] != '\0') found = true;
  }
  PQconninfoFree(opts);
  return found;
}

}  // namespace

PgParams& PgParams::add(std::int64_t v) {
  values_.push_back(Value{std::to_string(v), {}, false});
  return *this;
}

PgParams& PgParams::add(bytes::ConstBytes b) {
  values_.push_back(Value{{}, b, true});
  return *this;
}

PgParams& PgParams::add(std::string_view text) {
  values_.push_back(Value{std::string(text), {}, false});
  return *this;
}

PgResult::PgResult(pg_result* r) : r_(r) {}

PgResult& PgResult::operator=(PgResult&& o) noexcept {
  if (this != &o) {
    if (r_ != nullptr) PQclear(r_);
    r_ = o.r_;
    o.r_ = nullptr;
  }
  return *this;
}

PgResult::~PgResult() {
  if (r_ != nullptr) PQclear(r_);
}

int PgResult::rows() const { return r_ != nullptr ? PQntuples(r_) : 0; }

bool PgResult::is_null(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }

std::int64_t PgResult::int8(int row, int col) const {
  const int n = PQgetlength(r_, row, col);
  const char* p = PQgetvalue(r_, row, col);
  // int8 in binary is 8 bytes; an int4 column (4 bytes) is widened with its sign.
  if (n == 8) return static_cast<std::int64_t>(big_endian(p, 8));
  if (n == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(big_endian(p, 4)));
  return 0;
}

bool PgResult::boolean(int row, int col) const {
  return PQgetlength(r_, row, col) == 1 && PQgetvalue(r_, row, col)[0] != 0;
}

bytes::ConstBytes PgResult::bytes(int row, int col) const {
  return {reinterpret_cast<const std::uint8_t*>(PQgetvalue(r_, row, col)),
          static_cast<std::size_t>(PQgetlength(r_, row, col))};
}

std::string_view PgResult::text(int row, int col) const {
  return {PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))};
}

PgSession::~PgSession() { close(); }

void PgSession::configure(std::string conninfo) {
  close();
  had_connection_ = false;
  conninfo_ = std::move(conninfo);
}

std::int16_t PgSession::ensure(bool& reconnected) {
  reconnected = false;
  if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) return kOk;
  close();
  // The connection string stands in SITE.CFG, which every workstation reads: a password there is
  // refused, not used. libpq finds it in the user's own ~/.pgpass, PGPASSFILE or PGPASSWORD.
  if (names_a_password(conninfo_)) return kAccessDenied;
  // The defaults come first: what the installation's connection string says overrides them.
  const char* keys[] = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                        "keepalives_count", "tcp_user_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "1", "5", "2", "3", "10000", "vendalo", conninfo_.c_str(), nullptr};
  conn_ = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
  if (conn_ == nullptr) return kIoError;
  if (PQstatus(conn_) != CONNECTION_OK) {
    close();
    return kIoError;
  }
  PQsetNoticeProcessor(conn_, quiet_notices, nullptr);
  // Every statement of the engine is a short keyed look-up or write, prepared once: planned once
  // too (a custom plan costs more to make than the look-up costs to run, and the server kept
  // making one for the read-ahead, whose generic plan it misjudges by its LIMIT parameter), and
  // never with parallel workers, whose start-up is dearer than the whole statement.
  static const std::string settings = "SET lock_timeout = " + std::to_string(kPgLockTimeoutMs) +
                                      "; SET client_min_messages = warning"
                                      "; SET plan_cache_mode = force_generic_plan"
                                      "; SET max_parallel_workers_per_gather = 0";
  if (exec(settings.c_str()) != kOk) {
    close();
    return kIoError;
  }
  reconnected = had_connection_;
  had_connection_ = true;
  return kOk;
}

std::int16_t status_from_sqlstate(std::string_view s) {
  if (s == "55P03" || s == "40P01" || s == "40001" || s == "57014") return kFileInUse;
  if (s == "23505") return kDuplicateKey;
  if (s == "42501") return kAccessDenied;
  if (s == "53100") return kDiskFull;
  return kIoError;
}

std::int16_t PgSession::answer(pg_result* r, bool expect_rows, PgResult& out) {
  out = PgResult(r);
  sqlstate_.clear();
  const ExecStatusType t = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (t == (expect_rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK) || t == PGRES_TUPLES_OK || t == PGRES_COMMAND_OK)
    return kOk;
  if (r != nullptr) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (state != nullptr) sqlstate_ = state;
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    // Lost: the next call connects again.
    sqlstate_.clear();
    close();
    return kIoError;
  }
  return status_from_sqlstate(sqlstate_);
}

Status PgSession::run(const PgStatement& stmt, const PgParams& params, PgResult& out) {
  if (conn_ == nullptr) return kIoError;
  if (prepared_.count(stmt.name) == 0) {
    PgResult prep;
    if (std::int16_t st = answer(PQprepare(conn_, stmt.name, stmt.sql, 0, nullptr), false, prep); st != kOk)
      return st;
    prepared_.insert(stmt.name);
  }
  const std::size_t n = params.values_.size();
  std::vector<const char*> values(n);
  std::vector<int> lengths(n), formats(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& v = params.values_[i];
    if (v.binary) {
      // A zero-length bytea still needs a non-null pointer: null means SQL NULL.
      static const char empty = 0;
      values[i] = v.bytes.empty() ? &empty : reinterpret_cast<const char*>(v.bytes.data());
      lengths[i] = static_cast<int>(v.bytes.size());
      formats[i] = 1;
    } else {
      values[i] = v.text.c_str();
      lengths[i] = 0;
      formats[i] = 0;
    }
  }
  return answer(PQexecPrepared(conn_, stmt.name, static_cast<int>(n), values.data(), lengths.data(),
                               formats.data(), /*resultFormat=*/1),
                true, out);
}

Status PgSession::exec(const char* sql) {
  if (conn_ == nullptr) return kIoError;
  PgResult r;
  return answer(PQexec(conn_, sql), false, r);
}

void PgSession::abandon() {
  conn_ = nullptr;  // the parent's: not ours to close or to write to
  prepared_.clear();
}

void PgSession::close() {
  if (conn_ != nullptr) PQfinish(conn_);
  conn_ = nullptr;
  prepared_.clear();
}

}  // namespace recmgr::detail
