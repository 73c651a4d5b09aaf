// The change counter seen through the mapping of a file's first page: it follows every commit of
// another connection at once, and a file too short to hold a header is not mapped.
#include "platform/recmgr/change_counter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

TEST_F(ChangeCounterTest, FollowsEveryCommitOfAnotherConnection) {
  const std::string file = path("C.DB");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  ChangeCounterView view;
  ASSERT_TRUE(view.map(file));
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t before = view.read();
    EXPECT_EQ(before, counter_in_file(file));
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(view.read(), before);
    EXPECT_EQ(view.read(), counter_in_file(file));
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

}  // namespace
