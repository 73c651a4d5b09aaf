// The change counter seen through the mapping of a file's first page: it follows every commit of
// another connection at once, and a file too short to hold a header is not mapped.
#include "platform/recmgr/change_counter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "recmgr_fixture.h"

namespace {

using recmgr::detail::ChangeCounterView;

class ChangeCounterTest : public recmgr_test::RecmgrTest {};

// The counter as SQLite's own header says: four big-endian bytes at offset 24.
std::uint32_t counter_in_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[28] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  return (std::uint32_t{b[24]} << 24) | (std::uint32_t{b[25]} << 16) | (std::uint32_t{b[26]} << 8) | b[27];
}

// The counter through the view; 0xFFFFFFFF when the view says the file was cut short.
std::uint32_t seen(const ChangeCounterView& view) {
  std::uint32_t c = 0;
  return view.read(c) ? c : 0xFFFFFFFFu;
}

TEST_F(ChangeCounterTest, FollowsEveryCommitOfAnotherConnection) {
  const std::string file = path("C.DB");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  ChangeCounterView view;
  ASSERT_TRUE(view.map(file));
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t before = seen(view);
    EXPECT_EQ(before, counter_in_file(file));
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(seen(view), before);
    EXPECT_EQ(seen(view), counter_in_file(file));
  }
  sqlite3_close(db);
}

TEST_F(ChangeCounterTest, ShortOrMissingFilesAreNotMapped) {
  ChangeCounterView view;
  EXPECT_FALSE(view.map(path("NONE.DB")));
  std::ofstream(path("SHORT.DB"), std::ios::binary) << "SQLite format 3";
  EXPECT_FALSE(view.map(path("SHORT.DB")));
  EXPECT_FALSE(view.mapped());
}

// A file truncated under the mapping would fault on the next look: the view answers false
// instead, for good, and a view of another file goes on working.
TEST_F(ChangeCounterTest, AFileCutShortUnderTheMappingIsReportedNotFaulted) {
  const std::string cut = path("CUT.DB"), kept = path("KEPT.DB");
  for (const std::string& file : {cut, kept}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  ChangeCounterView a, b;
  ASSERT_TRUE(a.map(cut));
  ASSERT_TRUE(b.map(kept));
  std::uint32_t c = 0;
  ASSERT_TRUE(a.read(c));
  ASSERT_EQ(::truncate(cut.c_str(), 0), 0);
  EXPECT_FALSE(a.read(c));
  EXPECT_FALSE(a.read(c));
  ASSERT_TRUE(b.read(c));
  EXPECT_EQ(c, counter_in_file(kept));
}

}  // namespace
