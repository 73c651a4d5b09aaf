// Bulk transactions (Begin, End, Abort): all of the work across files or none of it, failures
// inside one, the locks on what it wrote, and what another process sees meanwhile.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetNext;

Buffer rec(std::string_view number, std::string_view body = "") { return record(12, {{0, number}, {4, body}}); }

class TransactionsTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    for (const std::string& p : {path("A.DAT"), path("B.DAT")}) {
      ASSERT_EQ(create(p, spec_form(12, {{{1, 4}}}, 0, false)), 0);
      File f;
      ASSERT_EQ(f.open(p), 0);
      ASSERT_EQ(f.insert(rec("0001", "old")), 0);
    }
  }
  // Every record of a file as "number:body", read through a fresh engine state.
  std::vector<std::string> contents(const std::string& name) {
    File f;
    EXPECT_EQ(f.open(path(name)), 0);
    std::vector<std::string> out;
    for (std::int16_t st = f.get(kGetFirst, 0); st == 0; st = f.get(kGetNext, 0)) {
      std::string body = f.rec_text(4, 8);
      body.erase(body.find_last_not_of('\0') + 1);
      out.push_back(f.rec_text(0, 4) + ":" + body);
    }
    return out;
  }
  std::int16_t begin() { return call_without_file(recmgr::kBeginTransaction); }
  std::int16_t end() { return call_without_file(recmgr::kEndTransaction); }
  std::int16_t abort() { return call_without_file(recmgr::kAbortTransaction); }
};

TEST_P(TransactionsTest, EndKeepsAllOfTheWorkAndAbortNoneOfIt) {
  for (bool commit : {false, true}) {
    File a, b;
    ASSERT_EQ(a.open(path("A.DAT")), 0);
    ASSERT_EQ(b.open(path("B.DAT")), 0);
    ASSERT_EQ(begin(), 0);
    ASSERT_EQ(a.insert(rec("0002", "new")), 0);
    ASSERT_EQ(a.get(kGetEqual, 0, "0001"), 0);
    ASSERT_EQ(a.update(rec("0001", "changed")), 0);
    ASSERT_EQ(b.get(kGetEqual, 0, "0001"), 0);
    ASSERT_EQ(b.erase(), 0);
    ASSERT_EQ(b.insert(rec("0003", "new")), 0);
    // Inside the transaction its own work is seen.
    ASSERT_EQ(a.get(kGetEqual, 0, "0002"), 0);
    ASSERT_EQ(commit ? end() : abort(), 0);
    call_without_file(recmgr::kReset);
    if (commit) {
      EXPECT_EQ(contents("A.DAT"), (std::vector<std::string>{"0001:changed", "0002:new"}));
      EXPECT_EQ(contents("B.DAT"), (std::vector<std::string>{"0003:new"}));
    } else {
      EXPECT_EQ(contents("A.DAT"), (std::vector<std::string>{"0001:old"}));
      EXPECT_EQ(contents("B.DAT"), (std::vector<std::string>{"0001:old"}));
    }
    call_without_file(recmgr::kReset);
  }
}

TEST_P(TransactionsTest, BracketsOutOfOrderAreRefused) {
  EXPECT_EQ(end(), recmgr::kNoTransaction);
  EXPECT_EQ(abort(), recmgr::kNoTransaction);
  ASSERT_EQ(begin(), 0);
  EXPECT_EQ(begin(), recmgr::kTransactionActive);
  EXPECT_EQ(end(), 0);
  EXPECT_EQ(end(), recmgr::kNoTransaction);
}

TEST_F(TransactionsTest, AFailedWriteUndoesTheWholeTransaction) {
  File a, b;
  ASSERT_EQ(a.open(path("A.DAT")), 0);
  ASSERT_EQ(b.open(path("B.DAT")), 0);
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(a.insert(rec("0002", "new")), 0);
  // A refused write (a duplicate) changes nothing and the transaction goes on.
  EXPECT_EQ(a.insert(rec("0001", "dup")), recmgr::kDuplicateKey);
  ASSERT_EQ(b.insert(rec("0002", "new")), 0);

  // The disk fills up on the next write: everything so far is undone, and the transaction answers
  // that failure to every call until it is ended.
  static bool full;
  full = true;
  recmgr::detail::sqlite_api().step = [](sqlite3_stmt* s) {
    const char* sql = recmgr::detail::real_sqlite_api().sql(s);
    if (full && std::string_view(sql).starts_with("INSERT INTO rec")) return SQLITE_FULL;
    return recmgr::detail::real_sqlite_api().step(s);
  };
  EXPECT_EQ(b.insert(rec("0003", "new")), recmgr::kDiskFull);
  full = false;
  EXPECT_EQ(a.insert(rec("0004", "new")), recmgr::kDiskFull);
  EXPECT_EQ(a.get(kGetEqual, 0, "0002"), recmgr::kDiskFull);
  EXPECT_EQ(end(), recmgr::kDiskFull);
  recmgr::detail::sqlite_api() = recmgr::detail::real_sqlite_api();

  EXPECT_EQ(a.get(kGetEqual, 0, "0002"), recmgr::kKeyNotFound);
  EXPECT_EQ(contents("A.DAT"), (std::vector<std::string>{"0001:old"}));
  EXPECT_EQ(contents("B.DAT"), (std::vector<std::string>{"0001:old"}));
  // The next transaction starts clean.
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(a.insert(rec("0005", "later")), 0);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(contents("A.DAT"), (std::vector<std::string>{"0001:old", "0005:later"}));
}

TEST_P(TransactionsTest, WrittenRecordsStayLockedUntilTheEnd) {
  File a, other;
  ASSERT_EQ(a.open(path("A.DAT")), 0);
  ASSERT_EQ(other.open(path("A.DAT")), 0);
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(a.get(kGetEqual, 0, "0001"), 0);
  ASSERT_EQ(a.update(rec("0001", "mine")), 0);
  // Closing the handle does not give up the lock while the transaction runs.
  ASSERT_EQ(a.close(), 0);
  EXPECT_EQ(other.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0001"), recmgr::kRecordInUse);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(other.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0001"), 0);
  EXPECT_EQ(other.rec_text(4, 4), "mine");
}

TEST_P(TransactionsTest, AnotherProcessSeesTheOldRecordsUntilTheEnd) {
  File a;
  ASSERT_EQ(a.open(path("A.DAT")), 0);
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(a.insert(rec("0002", "new")), 0);
  auto child_reads = [this](const char* key) {
    pid_t pid = ::fork();
    if (pid == 0) {
      File f;
      std::int16_t st = f.open(path("A.DAT"));
      if (st == 0) st = f.get(kGetEqual, 0, key);
      ::_exit(st);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(child_reads("0001"), 0);
  EXPECT_EQ(child_reads("0002"), recmgr::kKeyNotFound);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(child_reads("0002"), 0);
}

// Opening a file again inside a transaction that has written to it must not loosen the write lock
// the transaction holds. Asked of the kernel from another process, since a forked child inherits
// SQLite's memory of this process's locks: SQLite's reserved lock is a write lock on byte 2^30 + 1
// of the database file (fixed by its file format).
TEST_F(TransactionsTest, AnOpenInsideTheTransactionKeepsItsWriteLock) {
  File a;
  ASSERT_EQ(a.open(path("A.DAT")), 0);
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(a.insert(rec("0002", "new")), 0);
  File again;
  ASSERT_EQ(again.open(path("A.DAT")), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(path("A.DAT").c_str(), O_RDONLY);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000001;
    probe.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_GETLK, &probe) != 0) ::_exit(2);
    ::_exit(probe.l_type == F_UNLCK ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reserved lock is gone";
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(again.get(kGetEqual, 0, "0002"), 0);
}

INSTANTIATE_ON_EACH_ENGINE(TransactionsTest);

}  // namespace
