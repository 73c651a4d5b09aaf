// Damage inside a record file that SQLite itself reads without complaint: a changed record, a key
// entry that leads to another record, a record moved to another position. Every read of a damaged
// record answers 2, a walk stops there instead of passing on damaged data, and no write goes over
// a damaged record. A file made before records carried checksums opens and is read as before.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/recmgr/key_codec.h"
#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetNext;

Buffer rec(std::string_view number, std::string_view city) { return record(16, {{0, number}, {4, city}}); }

// Runs SQL on the file through a connection of its own, as another program would.
void raw(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

std::string raw_text(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(s, 0);
    out = t != nullptr ? reinterpret_cast<const char*>(t) : "NULL";
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

class DamageTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    file_ = path("P1.DAT");
    // Key 0: the number, unique; key 1: the city, duplicates.
    ASSERT_EQ(create(file_, spec_form(16, {{{1, 4}}, {{5, 6, recmgr::kKeyDuplicates | recmgr::kKeyModifiable}}}, 0, false)),
              0);
    File f;
    ASSERT_EQ(f.open(file_), 0);
    for (const char* n : {"0001", "0002", "0003", "0004"}) ASSERT_EQ(f.insert(rec(n, "Oslo")), 0);
  }
  // The numbers a walk on key reads before it stops, and the status it stops with.
  std::pair<std::string, std::int16_t> walk(int key) {
    File f;
    EXPECT_EQ(f.open(file_), 0);
    std::string seen;
    std::int16_t st = f.get(kGetFirst, static_cast<std::int16_t>(key));
    for (; st == 0; st = f.get(kGetNext, static_cast<std::int16_t>(key))) seen += f.rec_text(0, 4) + " ";
    return {seen, st};
  }
  std::string file_;
};

TEST_F(DamageTest, DamagedRecordsAnswerTwoWhereverTheyAreRead) {
  struct Case {
    const char* what;
    const char* sql;
    const char* walk0;  // what a walk on key 0 reads before it answers 2
    const char* damaged;  // a key of key 0 that leads to damage
  } cases[] = {
      // One byte of record 0002's city changed behind the engine's back.
      {"changed byte", "UPDATE rec SET data = CAST('0002Oxlo' AS BLOB) || zeroblob(8) WHERE pos = 2", "0001 ", "0002"},
      // The entry of 0003 leads to record 0002's row.
      {"entry to another record", "UPDATE k0 SET pos = 2 WHERE pos = 3", "0001 0002 ", "0003"},
      // Rows 0002 and 0003 trade places, checksums and all: each now claims the other's position.
      {"rows moved", "UPDATE rec SET pos = -pos WHERE pos IN (2, 3); UPDATE rec SET pos = 5 + pos WHERE pos IN (-2, -3)",
       "0001 ", "0003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    raw(file_, c.sql);
    const auto [seen, st] = walk(0);
    EXPECT_EQ(seen, c.walk0);
    EXPECT_EQ(st, recmgr::kIoError);
    // By key and directly: the damaged record is never handed out.
    File f;
    ASSERT_EQ(f.open(file_), 0);
    EXPECT_EQ(f.get(kGetEqual, 0, c.damaged), recmgr::kIoError);
    EXPECT_EQ(f.get(kGetEqual, 0, "0001"), 0);
    EXPECT_EQ(f.get(kGetEqual, 0, "0004"), 0);
  }
}

TEST_F(DamageTest, NoWriteGoesOverADamagedRecord) {
  File f;
  ASSERT_EQ(f.open(file_), 0);
  ASSERT_EQ(f.get(kGetEqual, 0, "0002"), 0);
  std::uint32_t pos = 0;
  ASSERT_EQ(f.position(pos), 0);
  // Damaged after it was read: the handle still has it as its current record.
  const std::string damaged = "UPDATE rec SET data = CAST('0002Oxlo' AS BLOB) || zeroblob(8) WHERE pos = 2";
  raw(file_, damaged);
  const std::string before = raw_text(file_, "SELECT hex(data) || ':' || sum FROM rec WHERE pos = 2");
  EXPECT_EQ(f.update(rec("0002", "Bergen")), recmgr::kIoError);
  EXPECT_EQ(f.erase(), recmgr::kIoError);
  EXPECT_EQ(f.direct(pos, 0), recmgr::kIoError);
  EXPECT_EQ(raw_text(file_, "SELECT hex(data) || ':' || sum FROM rec WHERE pos = 2"), before);
  // The others are written as ever.
  ASSERT_EQ(f.get(kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(f.update(rec("0001", "Bergen")), 0);
  EXPECT_EQ(f.insert(rec("0005", "Oslo")), 0);
}

// A file from before checksums: its record table has no column for them. It opens, its records
// are read unchecked, and what is written from now on is checked.
TEST_F(DamageTest, AFileWithoutChecksumsOpensAndIsCheckedFromItsNextWrite) {
  raw(file_,
      "CREATE TABLE old(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL);"
      "INSERT INTO old(pos, data) SELECT pos, data FROM rec; DROP TABLE rec; ALTER TABLE old RENAME TO rec;");
  ASSERT_EQ(raw_text(file_, "SELECT count(*) FROM pragma_table_info('rec') WHERE name = 'sum'"), "0");
  EXPECT_EQ(walk(0), std::make_pair(std::string("0001 0002 0003 0004 "), std::int16_t{recmgr::kEndOfFile}));
  EXPECT_EQ(walk(1).second, recmgr::kEndOfFile);
  {
    File f;
    ASSERT_EQ(f.open(file_), 0);
    ASSERT_EQ(f.get(kGetEqual, 0, "0002"), 0);
    ASSERT_EQ(f.update(rec("0002", "Bergen")), 0);
    ASSERT_EQ(f.insert(rec("0005", "Oslo")), 0);
  }
  EXPECT_EQ(raw_text(file_, "SELECT count(*) FROM rec WHERE sum IS NULL"), "3");
  // The rewritten record is checked now; the old ones still read.
  raw(file_, "UPDATE rec SET data = CAST('0002Bxrgen' AS BLOB) || zeroblob(6) WHERE pos = 2");
  File f;
  ASSERT_EQ(f.open(file_), 0);
  EXPECT_EQ(f.get(kGetEqual, 0, "0002"), recmgr::kIoError);
  EXPECT_EQ(f.get(kGetEqual, 0, "0003"), 0);
  EXPECT_EQ(f.get(kGetEqual, 0, "0005"), 0);
}

// What a key entry must be of its record, on a key of a collated and a descending segment that
// is a null key of blanks.
TEST(RecordHasKeyTest, AnEntryMustBeTheMappedKeyOfARecordTheKeyIndexes) {
  recmgr::detail::KeyLayout key;
  key.segments = {{2, 2, true, false, ' '}, {0, 1, false, true, ' '}};
  key.length = 3;
  key.null_key = true;
  const auto fold = upper_map();
  auto mapped = [](std::string_view text) {
    recmgr::detail::KeyBytes k;
    for (char c : text) k.bytes[k.size++] = static_cast<std::uint8_t>(c);
    return k;
  };
  auto bytes_of = [](std::string_view text) { return Buffer(text.begin(), text.end()); };
  const std::string desc_x(1, static_cast<char>(255 - 'x'));
  const std::string desc_blank(1, static_cast<char>(255 - ' '));
  struct Case {
    const char* what;
    Buffer record;
    recmgr::detail::KeyBytes k;
    bool has;
  } cases[] = {
      {"its key", bytes_of("x-ab--"), mapped("AB" + desc_x), true},
      {"another record's", bytes_of("x-ac--"), mapped("AB" + desc_x), false},
      {"descending byte differs", bytes_of("y-ab--"), mapped("AB" + desc_x), false},
      {"a record the null key leaves out", bytes_of("    --"), mapped("  " + desc_blank), false},
      {"too short for the key", bytes_of("x-a"), mapped("A" + desc_x), false},
      {"entry of the wrong length", bytes_of("x-ab--"), mapped("AB"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recmgr::detail::record_has_key(key, &fold, c.record, c.k), c.has) << c.what;
  }
}

}  // namespace
