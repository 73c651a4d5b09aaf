// Damage on the database server that the server itself stores without complaint: a record changed
// by SQL behind the engine's back, or rows whose records trade places. Every read of a damaged
// record answers 2 (by key, directly, on a walk that reads ahead), and no write goes over one.
// Tables made before records carried checksums open, read as before and are checked from each
// record's next write.
#include <libpq-fe.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "tests/platform/recmgr/pg_workstations.h"
#include "tests/platform/recmgr/recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetLast;
using recmgr::kGetNext;
using recmgr::kGetPrevious;

Buffer rec(std::string_view number, std::string_view city) { return record(16, {{0, number}, {4, city}}); }

// Runs SQL on the server through a connection of its own, as another program would; $1 is the
// record file's path. The first value of the first row ("NULL" for a null), or "ERROR: ...".
std::string run_sql(const std::string& conninfo, const std::string& sql, const std::string& path = {}) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::string out;
  if (PQstatus(c) != CONNECTION_OK) {
    out = "ERROR: " + std::string(PQerrorMessage(c));
  } else {
    const char* values[] = {path.c_str()};
    PGresult* r = PQexecParams(c, sql.c_str(), path.empty() ? 0 : 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
      out = "ERROR: " + std::string(PQerrorMessage(c));
    } else if (PQntuples(r) > 0 && PQnfields(r) > 0) {
      out = PQgetisnull(r, 0, 0) ? "NULL" : PQgetvalue(r, 0, 0);
    }
    PQclear(r);
  }
  PQfinish(c);
  return out;
}

#define VR_OF_FILE " file = (SELECT id FROM vendalo_record_files WHERE path = $1)"

class PgDamageTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    conninfo_ = test_server_conninfo();
    ASSERT_FALSE(conninfo_.empty()) << "no test server: VENDALO_TEST_PG_STATE holds no connection string";
    use(conninfo_);
    make_file();
  }
  void TearDown() override {
    RecmgrTest::TearDown();
    recmgr::choose_engine(recmgr::EngineChoice{}).ignore();
  }
  void use(const std::string& conninfo) { ASSERT_EQ(recmgr::choose_engine(on_postgresql(conninfo)), 0); }
  void make_file() {
    file_ = path("P1.DAT");
    // Key 0: the number, unique; key 1: the city, duplicates.
    ASSERT_EQ(create(file_, spec_form(16, {{{1, 4}}, {{5, 6, recmgr::kKeyDuplicates | recmgr::kKeyModifiable}}}, 0, false)),
              0);
    File f;
    ASSERT_EQ(f.open(file_), 0);
    for (const char* n : {"0001", "0002", "0003", "0004"}) ASSERT_EQ(f.insert(rec(n, "Oslo")), 0);
  }
  std::string sql(const std::string& text) {
    return run_sql(conninfo_, text, text.find("$1") != std::string::npos ? file_ : std::string());
  }
  // The numbers a walk on key reads before it stops, and the status it stops with.
  std::pair<std::string, std::int16_t> walk(int key, bool forward = true) {
    File f;
    EXPECT_EQ(f.open(file_), 0);
    std::string seen;
    const auto k = static_cast<std::int16_t>(key);
    std::int16_t st = f.get(forward ? kGetFirst : kGetLast, k);
    for (; st == 0; st = f.get(forward ? kGetNext : kGetPrevious, k)) seen += f.rec_text(0, 4) + " ";
    return {seen, st};
  }
  std::string row_text(int pos) {
    return sql("SELECT encode(data, 'hex') || ':' || coalesce(sum::text, 'none') FROM vendalo_records WHERE pos = " +
               std::to_string(pos) + " AND" VR_OF_FILE);
  }

  std::string conninfo_;
  std::string file_;
};

// One byte of record 0002's city changed behind the engine's back.
constexpr const char* kChangeByte = "UPDATE vendalo_records SET data = set_byte(data, 5, 120) WHERE pos = 2 AND" VR_OF_FILE;

TEST_F(PgDamageTest, DamagedRecordsAnswerTwoWhereverTheyAreRead) {
  struct Case {
    const char* what;
    const char* sql;
    const char* walk0;     // what a walk on key 0 reads before it answers 2
    const char* back0;     // and a walk backwards
    const char* damaged;   // a key of key 0 that leads to damage
    std::uint32_t pos;     // its position
  } cases[] = {
      {"changed byte", kChangeByte, "0001 ", "0004 0003 ", "0002", 2},
      // Rows 2 and 3 trade their records, checksums and all: each now claims the other's place.
      {"records moved",
       "UPDATE vendalo_records r SET data = o.data, sum = o.sum FROM vendalo_records o WHERE r.file = o.file AND"
       " r.pos + o.pos = 5 AND r.pos IN (2, 3) AND r.file = (SELECT id FROM vendalo_record_files WHERE path = $1)",
       "0001 ", "0004 ", "0003", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // A walk before the damage, so that the next one could be answered from what was read ahead.
    ASSERT_EQ(walk(0), std::make_pair(std::string("0001 0002 0003 0004 "), std::int16_t{recmgr::kEndOfFile}));
    ASSERT_EQ(sql(c.sql), "");
    EXPECT_EQ(walk(0), std::make_pair(std::string(c.walk0), std::int16_t{recmgr::kIoError}));
    EXPECT_EQ(walk(0, false), std::make_pair(std::string(c.back0), std::int16_t{recmgr::kIoError}));
    EXPECT_EQ(walk(1).second, recmgr::kIoError);
    File f;
    ASSERT_EQ(f.open(file_), 0);
    EXPECT_EQ(f.get(kGetEqual, 0, c.damaged), recmgr::kIoError);
    EXPECT_EQ(f.direct(c.pos, 0), recmgr::kIoError);
    EXPECT_EQ(f.get(kGetEqual, 0, "0001"), 0);
    EXPECT_EQ(f.get(kGetEqual, 0, "0004"), 0);
    EXPECT_EQ(f.direct(1, 0), 0);
  }
}

TEST_F(PgDamageTest, NoWriteGoesOverADamagedRecord) {
  File f;
  ASSERT_EQ(f.open(file_), 0);
  ASSERT_EQ(f.get(kGetEqual, 0, "0002"), 0);
  // Damaged after it was read: the handle still has it as its current record.
  ASSERT_EQ(sql(kChangeByte), "");
  const std::string before = row_text(2);
  ASSERT_NE(before.find(':'), std::string::npos) << before;
  EXPECT_EQ(f.update(rec("0002", "Bergen")), recmgr::kIoError);
  EXPECT_EQ(f.erase(), recmgr::kIoError);
  EXPECT_EQ(row_text(2), before);
  // Locked first, inside a bulk transaction: the same.
  ASSERT_EQ(call_without_file(recmgr::kBeginTransaction), 0);
  EXPECT_EQ(f.update(rec("0002", "Bergen")), recmgr::kIoError);
  EXPECT_EQ(call_without_file(recmgr::kAbortTransaction), 0);
  EXPECT_EQ(row_text(2), before);
  // The others are written as ever, and read back sound.
  ASSERT_EQ(f.get(kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(f.update(rec("0001", "Bergen")), 0);
  EXPECT_EQ(f.insert(rec("0005", "Oslo")), 0);
  ASSERT_EQ(f.get(kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(f.rec_text(4, 6), "Bergen");
  EXPECT_EQ(f.get(kGetEqual, 0, "0005"), 0);
}

// Tables from before checksums have no column for them: the first connection that opens a file
// adds it, the records already there are read unchecked, and each is checked from its next write.
TEST_F(PgDamageTest, TablesWithoutChecksumsOpenAndAreCheckedFromTheNextWrite) {
  const std::string db = "vendalo_old_" + std::to_string(::getpid());
  ASSERT_EQ(run_sql(conninfo_, "DROP DATABASE IF EXISTS " + db), "");
  ASSERT_EQ(run_sql(conninfo_, "CREATE DATABASE " + db), "");
  const std::string old = conninfo_.substr(0, conninfo_.find("dbname=")) + "dbname=" + db;
  use(old);
  conninfo_ = old;
  make_file();
  ASSERT_EQ(recmgr::choose_engine(recmgr::EngineChoice{}), 0);
  ASSERT_EQ(sql("ALTER TABLE vendalo_records DROP COLUMN sum"), "");
  const std::string has_sum =
      "SELECT count(*) FROM pg_attribute WHERE attrelid = 'vendalo_records'::regclass AND attname = 'sum'"
      " AND NOT attisdropped";
  ASSERT_EQ(sql(has_sum), "0");

  use(old);
  EXPECT_EQ(walk(0), std::make_pair(std::string("0001 0002 0003 0004 "), std::int16_t{recmgr::kEndOfFile}));
  EXPECT_EQ(sql(has_sum), "1");
  EXPECT_EQ(row_text(2).substr(row_text(2).find(':')), ":none");
  {
    File f;
    ASSERT_EQ(f.open(file_), 0);
    ASSERT_EQ(f.get(kGetEqual, 0, "0002"), 0);
    ASSERT_EQ(f.update(rec("0002", "Bergen")), 0);
    ASSERT_EQ(f.insert(rec("0005", "Oslo")), 0);
  }
  EXPECT_EQ(row_text(2).find(":none"), std::string::npos) << row_text(2);
  EXPECT_EQ(row_text(5).find(":none"), std::string::npos) << row_text(5);
  // Damage to a record written since is found; a record not written since is read as it is.
  ASSERT_EQ(sql(kChangeByte), "");
  ASSERT_EQ(sql("UPDATE vendalo_records SET data = set_byte(data, 5, 120) WHERE pos = 3 AND" VR_OF_FILE), "");
  {
    File f;
    ASSERT_EQ(f.open(file_), 0);
    EXPECT_EQ(f.get(kGetEqual, 0, "0002"), recmgr::kIoError);
    EXPECT_EQ(f.get(kGetEqual, 0, "0003"), 0);
    EXPECT_EQ(f.rec_text(4, 4), "Oxlo");
  }
  ASSERT_EQ(recmgr::choose_engine(recmgr::EngineChoice{}), 0);
  EXPECT_EQ(run_sql(test_server_conninfo(), "DROP DATABASE " + db + " WITH (FORCE)"), "");
}

}  // namespace
