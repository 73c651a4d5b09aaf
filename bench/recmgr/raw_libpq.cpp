// Raw libpq, the reference of the PostgreSQL engine (reference.h): one table on the engine's
// server, prepared statements, binary parameters and results.
#include <libpq-fe.h>

#include <cstring>
#include <string>

#include "bench/recmgr/reference.h"

namespace recmgr_bench {

namespace {

// Binary results carry an int8 in network byte order, so the most significant byte comes first and
// the value is the same on any host: the bytes 0 0 0 0 0 0 1 2 give 1 * 256 + 2 = 258. The caller
// must supply eight readable bytes. The cast to unsigned char keeps bytes above 127 from being
// sign-extended into the high bits.
std::uint64_t big_endian(const char* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// One connection does all the work: the constructor makes the table and prepares the statements,
// which the other methods then run by name. Every PGresult must be cleared after its last value is
// copied, because PQgetvalue points into it.
class RawLibpq final : public Reference {
 public:
  explicit RawLibpq(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    check(PQstatus(conn_) == CONNECTION_OK, "raw connect");
    // Keeps the server from sending a notice for each relation that IF NOT EXISTS finds already
    // there.
    exec("SET client_min_messages = warning");
    exec("CREATE TABLE IF NOT EXISTS raw_rec (pos bigserial PRIMARY KEY, k0 bytea NOT NULL UNIQUE,"
         " k1 bytea NOT NULL, k2 bytea NOT NULL, data bytea NOT NULL)");
    // UNIQUE already gives k0 an index. Here pos follows k1, so the index yields records with
    // equal k1 in a fixed order, as scan1 and next1 ask.
    exec("CREATE INDEX IF NOT EXISTS raw_rec_k1 ON raw_rec (k1, pos)");
    exec("CREATE INDEX IF NOT EXISTS raw_rec_k2 ON raw_rec (k2, pos)");
    prepare("insert", "INSERT INTO raw_rec (k0, k1, k2, data) VALUES ($1, $2, $3, $4)");
    prepare("equal", "SELECT data FROM raw_rec WHERE k0 = $1");
    prepare("scan0", "SELECT data FROM raw_rec ORDER BY k0");
    prepare("scan1", "SELECT data FROM raw_rec ORDER BY k1, pos");
    // The test on $2 is true for any position given; it lets both seek statements take the same
    // two parameters, just as 0::int8 gives them the same three columns.
    prepare("next0", "SELECT k0, 0::int8, data FROM raw_rec WHERE k0 > $1 AND $2::int8 IS NOT NULL ORDER BY k0 LIMIT 1");
    // The pair comparison steps through duplicates: after (A, 5) comes (A, 9) if it exists, and
    // only then the first B. Comparing k1 alone would skip the other A records.
    prepare("next1", "SELECT k1, pos, data FROM raw_rec WHERE (k1, pos) > ($1, $2) ORDER BY k1, pos LIMIT 1");
  }
  ~RawLibpq() override { PQfinish(conn_); }
  void begin() override { exec("BEGIN"); }
  void commit() override { exec("COMMIT"); }
  void insert(const Buffer& rec) override {
    const Buffer k[3] = {mapped_key(rec, 0), mapped_key(rec, 1), mapped_key(rec, 2)};
    const char* values[] = {bytes(k[0]), bytes(k[1]), bytes(k[2]), bytes(rec)};
    const int lengths[] = {size(k[0]), size(k[1]), size(k[2]), size(rec)};
    const int formats[] = {1, 1, 1, 1};
    PGresult* r = PQexecPrepared(conn_, "insert", 4, values, lengths, formats, 1);
    check(PQresultStatus(r) == PGRES_COMMAND_OK, "raw insert");
    PQclear(r);
  }
  bool get_equal(const Buffer& k0, Buffer& out) override {
    const char* values[] = {bytes(k0)};
    const int lengths[] = {size(k0)};
    const int formats[] = {1};
    PGresult* r = PQexecPrepared(conn_, "equal", 1, values, lengths, formats, 1);
    check(PQresultStatus(r) == PGRES_TUPLES_OK, "raw get equal");
    const bool found = PQntuples(r) == 1;
    if (found) copy_out(r, 0, 0, out);
    PQclear(r);
    return found;
  }
  int stream(int key, Buffer& out) override {
    // The whole result is in client memory when this call returns. The loop then copies each
    // record over the last, so out ends with the final one.
    PGresult* r = PQexecPrepared(conn_, key == 0 ? "scan0" : "scan1", 0, nullptr, nullptr, nullptr, 1);
    check(PQresultStatus(r) == PGRES_TUPLES_OK, "raw scan");
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) copy_out(r, i, 0, out);
    PQclear(r);
    return n;
  }
  int seek_each(int key, Buffer& out) override {
    // An empty key with position 0 sorts before every stored record, so the first seek finds the
    // first one.
    Buffer at;
    std::string pos = "0";
    int n = 0;
    for (;;) {
      const char* values[] = {bytes(at), pos.c_str()};
      const int lengths[] = {size(at), 0};
      // The position travels as text, for which libpq ignores the length, but comes back in binary
      // and is turned into decimal text again for the next step.
      const int formats[] = {1, 0};
      PGresult* r = PQexecPrepared(conn_, key == 0 ? "next0" : "next1", 2, values, lengths, formats, 1);
      check(PQresultStatus(r) == PGRES_TUPLES_OK, "raw seek");
      const bool found = PQntuples(r) == 1;
      if (found) {
        copy_out(r, 0, 0, at);
        pos = std::to_string(static_cast<std::int64_t>(big_endian(PQgetvalue(r, 0, 1))));
        copy_out(r, 0, 2, out);
        ++n;
      }
      PQclear(r);
      if (!found) break;
    }
    return n;
  }

 private:
  static const char* bytes(const Buffer& b) {
    static const char empty = 0;  // a null pointer would be SQL NULL
    return b.empty() ? &empty : reinterpret_cast<const char*>(b.data());
  }
  static int size(const Buffer& b) { return static_cast<int>(b.size()); }
  void exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    check(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK, sql);
    PQclear(r);
  }
  void prepare(const char* name, const char* sql) {
    // No parameter types are given, so the server infers them from the SQL.
    PGresult* r = PQprepare(conn_, name, sql, 0, nullptr);
    check(PQresultStatus(r) == PGRES_COMMAND_OK, sql);
    PQclear(r);
  }
  static void copy_out(PGresult* r, int row, int col, Buffer& out) {
    const int n = PQgetlength(r, row, col);
    out.resize(n);
    if (n > 0) std::memcpy(out.data(), PQgetvalue(r, row, col), n);
  }
  PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<Reference> raw_libpq(const std::string& conninfo) { return std::make_unique<RawLibpq>(conninfo); }

}  // namespace recmgr_bench
