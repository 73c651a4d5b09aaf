// The check and repair of an installation: every kind of damage planted below is found and
// named, the repair keeps a copy of the file as it was, sets aside (never drops) what cannot be
// kept, keeps every intact record at its position, and leaves files that the check calls sound.
#include "platform/recmgr/file_check.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetFirst;
using recmgr::kGetNext;

Buffer rec(int n, std::string_view city) {
  std::string c(city);
  c.resize(6, ' ');
  return record(16, {{0, std::to_string(1000 + n)}, {4, c}, {10, "body"}});
}

void raw(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const recmgr::FileReport* report_of(const recmgr::InstallationReport& r, const std::string& path) {
  for (const auto& f : r.files)
    if (f.path == path) return &f;
  return nullptr;
}

// The positions of the findings whose text contains what; empty when there is none.
std::vector<std::uint32_t> found(const recmgr::FileReport& f, const std::string& what) {
  for (const auto& finding : f.findings)
    if (finding.what.find(what) != std::string::npos) return finding.positions;
  return {};
}

bool has(const recmgr::FileReport& f, const std::string& what) {
  for (const auto& finding : f.findings)
    if (finding.what.find(what) != std::string::npos) return true;
  return false;
}

class FileCheckTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    fs::create_directory(dir_ / "DEMO");
    sound_ = path("P1.DAT");
    damaged_ = (dir_ / "DEMO" / "P2.DAT").string();
    // Key 0: the number, unique; key 1: the city, duplicates.
    const Buffer form = spec_form(16, {{{1, 4}}, {{5, 6, recmgr::kKeyDuplicates | recmgr::kKeyModifiable}}}, 0, false);
    for (const std::string& p : {sound_, damaged_}) {
      ASSERT_EQ(create(p, form), 0);
      File f;
      ASSERT_EQ(f.open(p), 0);
      for (int i = 1; i <= 10; ++i) ASSERT_EQ(f.insert(rec(i, i % 2 ? "Oslo" : "Bergen")), 0);
    }
    call_without_file(recmgr::kReset);
  }
  // The records of a file as a walk on key reads them: number and position.
  std::vector<std::pair<int, std::uint32_t>> walk(const std::string& p, int key) {
    File f;
    EXPECT_EQ(f.open(p), 0);
    std::vector<std::pair<int, std::uint32_t>> out;
    std::int16_t st = f.get(kGetFirst, static_cast<std::int16_t>(key));
    for (; st == 0; st = f.get(kGetNext, static_cast<std::int16_t>(key))) {
      std::uint32_t pos = 0;
      EXPECT_EQ(f.position(pos), 0);
      out.emplace_back(std::stoi(f.rec_text(0, 4)) - 1000, pos);
    }
    EXPECT_EQ(st, recmgr::kEndOfFile);
    return out;
  }
  std::string sound_, damaged_;
};

TEST_F(FileCheckTest, EveryPlantedDamageIsFoundAndTheRepairKeepsEveryIntactRecord) {
  raw(damaged_,
      // A flipped byte in record 2.
      "UPDATE rec SET data = CAST('1002Bxrgen' AS BLOB) || substr(data, 11) WHERE pos = 2;"
      // Record 3's entry in key 0 leads to record 5.
      "UPDATE k0 SET pos = 5 WHERE pos = 3;"
      // Record 6 lost its entry in key 1.
      "DELETE FROM k1 WHERE pos = 6;"
      // Record 7's row deleted behind its keys.
      "DELETE FROM rec WHERE pos = 7;");
  write_file(path("NOTES.TXT"), Buffer{'h', 'i'});
  raw(path("OTHER.DB"), "CREATE TABLE t(x)");
  write_file(damaged_ + ".new-77-0", Buffer(64, 0));

  const recmgr::InstallationReport check = recmgr::check_installation(dir_.string(), false);
  EXPECT_FALSE(check.ok());
  ASSERT_EQ(check.files.size(), 3u) << recmgr::describe(check);
  ASSERT_NE(report_of(check, sound_), nullptr);
  EXPECT_TRUE(report_of(check, sound_)->ok());
  ASSERT_NE(report_of(check, path("OTHER.DB")), nullptr);
  EXPECT_FALSE(report_of(check, path("OTHER.DB"))->record_file);
  const recmgr::FileReport* f = report_of(check, damaged_);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->records, 9u);
  EXPECT_EQ(found(*f, "checksum does not match"), std::vector<std::uint32_t>{2});
  EXPECT_EQ(found(*f, "key 0 entries that do not match"), std::vector<std::uint32_t>{5});
  EXPECT_EQ(found(*f, "records missing from key 0"), std::vector<std::uint32_t>{3});
  EXPECT_EQ(found(*f, "records missing from key 1"), std::vector<std::uint32_t>{6});
  EXPECT_EQ(found(*f, "key 0 entries whose record is gone"), std::vector<std::uint32_t>{7});
  EXPECT_EQ(found(*f, "key 1 entries whose record is gone"), std::vector<std::uint32_t>{7});
  EXPECT_TRUE(has(*f, "stored record count (10) is not the number of records")) << recmgr::describe(check);
  EXPECT_EQ(check.leftovers, std::vector<std::string>{damaged_ + ".new-77-0"});
  const std::string text = recmgr::describe(check);
  EXPECT_NE(text.find(damaged_ + ": 9 records, damaged"), std::string::npos) << text;
  EXPECT_NE(text.find("records whose checksum does not match: 1 (position 2)"), std::string::npos) << text;
  // The check changed nothing.
  const std::string before = contents(damaged_);
  EXPECT_EQ(recmgr::check_record_file(damaged_).findings.size(), f->findings.size());
  EXPECT_EQ(contents(damaged_), before);

  const recmgr::InstallationReport repair = recmgr::check_installation(dir_.string(), true);
  const recmgr::FileReport* r = report_of(repair, damaged_);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->repaired) << r->error;
  EXPECT_EQ(r->kept, 8u);
  EXPECT_EQ(r->set_aside, 2u);
  EXPECT_TRUE(repair.ok()) << recmgr::describe(repair);
  EXPECT_TRUE(repair.leftovers.empty());
  EXPECT_FALSE(fs::exists(damaged_ + ".new-77-0"));
  // The file as it was, byte for byte; the records set aside with their positions.
  EXPECT_EQ(contents(r->backup), before);
  const std::string aside = contents(r->side_file);
  EXPECT_NE(aside.find("position 2: the record does not match its checksum; 16 bytes: 31303032427872"), std::string::npos)
      << aside;
  EXPECT_NE(aside.find("position 7: the record is gone"), std::string::npos) << aside;

  // Sound now, every intact record at its own position on both keys; among duplicates the old
  // order holds, and the record whose entry was lost comes after the others of its value.
  EXPECT_TRUE(recmgr::check_record_file(damaged_).ok()) << recmgr::describe(recmgr::check_installation(dir_.string(), false));
  const std::vector<std::pair<int, std::uint32_t>> intact = {{1, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {8, 8}, {9, 9}, {10, 10}};
  EXPECT_EQ(walk(damaged_, 0), intact);
  EXPECT_EQ(walk(damaged_, 1), (std::vector<std::pair<int, std::uint32_t>>{{4, 4}, {8, 8}, {10, 10}, {6, 6},
                                                                             {1, 1}, {3, 3}, {5, 5}, {9, 9}}));
  File w;
  ASSERT_EQ(w.open(damaged_), 0);
  Buffer stat;
  ASSERT_EQ(w.stat(stat), 0);
  EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), 8u);
  // No position is given twice, not even one set aside.
  ASSERT_EQ(w.insert(rec(11, "Oslo")), 0);
  std::uint32_t pos = 0;
  ASSERT_EQ(w.position(pos), 0);
  EXPECT_EQ(pos, 11u);
  // The sound file was not touched.
  EXPECT_FALSE(report_of(repair, sound_)->repaired);
  EXPECT_FALSE(fs::exists(sound_ + ".before-repair-1"));
}

TEST_F(FileCheckTest, AFileInUseIsNotRepairedAndDuplicateUniqueKeysAreSetAside) {
  // Two records with one unique number: damage that the key table cannot hold.
  raw(damaged_, "UPDATE rec SET data = CAST('1004' AS BLOB) || substr(data, 5) WHERE pos = 9;"
                "UPDATE rec SET sum = NULL WHERE pos = 9;"
                // A row at no position of ours, and a sequence past the last one.
                "INSERT INTO rec(pos, data) VALUES(8589934592, CAST('1011Oslo  body..' AS BLOB));"
                "UPDATE sqlite_sequence SET seq = 9999999999 WHERE name = 'rec';");
  {
    File open;
    ASSERT_EQ(open.open(damaged_), 0);
    const recmgr::FileReport busy = recmgr::repair_record_file(damaged_);
    EXPECT_FALSE(busy.repaired);
    EXPECT_NE(busy.error.find("in use"), std::string::npos) << busy.error;
    EXPECT_FALSE(fs::exists(damaged_ + ".before-repair-1"));
  }
  call_without_file(recmgr::kReset);
  const recmgr::FileReport r = recmgr::repair_record_file(damaged_);
  ASSERT_TRUE(r.repaired) << r.error;
  EXPECT_EQ(r.unchecked, 1u);
  EXPECT_EQ(found(r, "key 0 entries that do not match"), std::vector<std::uint32_t>{9});
  EXPECT_EQ(found(r, "unique key 0 another record has too"), std::vector<std::uint32_t>{9});
  EXPECT_TRUE(has(r, "no position"));
  EXPECT_EQ(r.set_aside, 2u);
  const std::string aside = contents(r.side_file);
  EXPECT_NE(aside.find("position 9: its unique key 0 is also that of the record at position 4"), std::string::npos);
  EXPECT_NE(aside.find("row 8589934592: the record is at no position of the file; 16 bytes: 313031314F736C6F"),
            std::string::npos)
      << aside;
  EXPECT_TRUE(recmgr::check_record_file(damaged_).ok());
  EXPECT_EQ(walk(damaged_, 0).size(), 9u);
  File f;
  ASSERT_EQ(f.open(damaged_), 0);
  EXPECT_EQ(f.insert(rec(12, "Oslo")), 0);
}

}  // namespace
