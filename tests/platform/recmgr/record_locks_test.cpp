// Single no-wait record locks: between two handles of one process, between processes, and what
// happens to them when a process unlocks, exits or is killed.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
constexpr std::int16_t kLockEqual = recmgr::kGetEqualSingleNoWaitLock;

Buffer rec(std::string_view number, std::string_view body = "") { return record(16, {{0, number}, {4, body}}); }

class RecordLocksTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    file_ = path("P1.DAT");
    ASSERT_EQ(create(file_, spec_form(16, {{{1, 4}}}, 0, false)), 0);
    File f;
    ASSERT_EQ(f.open(file_), 0);
    for (const char* n : {"0001", "0002", "0003"}) ASSERT_EQ(f.insert(rec(n, "old")), 0);
  }
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    RecmgrTest::TearDown();
  }

  // A lock of a process that has ended: SQLite's locks go with the process at once; a database
  // server lets go of a session's locks when it has seen the connection close, a moment later, so
  // there the lock is tried again for up to five seconds.
  std::int16_t lock_after_the_holder_ended(File& f, std::string_view key) {
    std::int16_t st = f.get(kLockEqual, 0, key);
    for (int i = 0; i < 500 && st == recmgr::kRecordInUse && GetParam() == EngineKind::kPostgresql; ++i) {
      ::poll(nullptr, 0, 10);
      st = f.get(kLockEqual, 0, key);
    }
    return st;
  }

  // One int at a time through a pipe; nothing within the time answers -9999.
  static void send(int fd, int v) { ASSERT_EQ(::write(fd, &v, sizeof v), static_cast<ssize_t>(sizeof v)); }
  static int receive(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 30000) != 1) return -9999;
    int v = 0;
    return ::read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v) ? v : -9999;
  }

  // Forks a process that runs each step when told to (any int sent to it) and answers the step's
  // result; after the last step it waits for one more word, then exits without closing anything.
  void start_child(std::vector<std::function<int()>> steps) {
    int down[2], up[2];
    ASSERT_EQ(::pipe(down), 0);
    ASSERT_EQ(::pipe(up), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      for (auto& step : steps) {
        if (receive(down[0]) == -9999) ::_exit(3);
        send(up[1], step());
      }
      receive(down[0]);
      ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_child_ = down[1];
    from_child_ = up[0];
  }
  int step_child() {
    send(to_child_, 1);
    return receive(from_child_);
  }
  int end_child() {
    send(to_child_, 0);
    int status = 0;
    EXPECT_EQ(::waitpid(child_, &status, 0), child_);
    child_ = -1;
    return status;
  }

  std::string file_;
  pid_t child_ = -1;
  int to_child_ = -1, from_child_ = -1;
};

TEST_P(RecordLocksTest, TwoHandlesOfOneProcessExcludeEachOther) {
  File a, b;
  ASSERT_EQ(a.open(file_), 0);
  ASSERT_EQ(b.open(file_), 0);
  ASSERT_EQ(a.get(kLockEqual, 0, "0002"), 0);
  // Locking it again from the holder is fine.
  ASSERT_EQ(a.get(kLockEqual, 0, "0002"), 0);

  // The other handle may read it, but not lock, change or delete it.
  EXPECT_EQ(b.get(kLockEqual, 0, "0002"), recmgr::kRecordInUse);
  ASSERT_EQ(b.get(kGetEqual, 0, "0002"), 0);
  EXPECT_EQ(b.update(rec("0002", "b's")), recmgr::kRecordInUse);
  EXPECT_EQ(b.erase(), recmgr::kRecordInUse);
  std::uint32_t pos = 0;
  ASSERT_EQ(b.position(pos), 0);
  EXPECT_EQ(b.direct(pos, 0, true), recmgr::kRecordInUse);
  // Other records are free.
  EXPECT_EQ(b.get(kLockEqual, 0, "0003"), 0);
  EXPECT_EQ(b.unlock(), 0);

  // The holder changes the record under its lock, which it keeps until Unlock.
  ASSERT_EQ(a.update(rec("0002", "a's")), 0);
  EXPECT_EQ(b.get(kLockEqual, 0, "0002"), recmgr::kRecordInUse);
  EXPECT_EQ(b.get(kGetEqual, 0, "0002"), 0);
  EXPECT_EQ(b.rec_text(4, 3), "a's");

  // A single lock moves: locking another record releases the first.
  ASSERT_EQ(a.get(kLockEqual, 0, "0001"), 0);
  EXPECT_EQ(b.get(kLockEqual, 0, "0002"), 0);
  EXPECT_EQ(a.get(kLockEqual, 0, "0002"), recmgr::kRecordInUse);
  EXPECT_EQ(b.unlock(), 0);

  // A locking walk: each step locks its record and gives up the one before.
  ASSERT_EQ(a.get(recmgr::kGetFirst + recmgr::kSingleNoWaitLockBias, 0), 0);
  EXPECT_EQ(a.rec_text(0, 4), "0001");
  ASSERT_EQ(a.get(recmgr::kGetNext + recmgr::kSingleNoWaitLockBias, 0), 0);
  EXPECT_EQ(a.rec_text(0, 4), "0002");
  EXPECT_EQ(b.get(kLockEqual, 0, "0001"), 0);
  EXPECT_EQ(b.get(kLockEqual, 0, "0002"), recmgr::kRecordInUse);
  // A step onto a record another handle holds answers 84 and leaves the cursor where it was.
  EXPECT_EQ(b.get(kLockEqual, 0, "0003"), 0);
  EXPECT_EQ(a.get(recmgr::kGetNext + recmgr::kSingleNoWaitLockBias, 0), recmgr::kRecordInUse);
  ASSERT_EQ(b.unlock(), 0);
  ASSERT_EQ(a.get(recmgr::kGetNext + recmgr::kSingleNoWaitLockBias, 0), 0);
  EXPECT_EQ(a.rec_text(0, 4), "0003");
  ASSERT_EQ(a.get(kLockEqual, 0, "0001"), 0);

  // Unlock, Close and Reset each release what the handle held.
  ASSERT_EQ(a.unlock(), 0);
  EXPECT_EQ(b.get(kLockEqual, 0, "0001"), 0);
  ASSERT_EQ(b.close(), 0);
  EXPECT_EQ(a.get(kLockEqual, 0, "0001"), 0);
  ASSERT_EQ(call_without_file(recmgr::kReset), 0);
  File c;
  ASSERT_EQ(c.open(file_), 0);
  EXPECT_EQ(c.get(kLockEqual, 0, "0001"), 0);
}

TEST_P(RecordLocksTest, ALockHeldInAnotherProcessAnswers84UntilItIsReleased) {
  // The parent holds 0001 and keeps holding it across the fork.
  File parent;
  ASSERT_EQ(parent.open(file_), 0);
  ASSERT_EQ(parent.get(kLockEqual, 0, "0001"), 0);

  File child;  // used in the child only
  start_child({
      [&] { return child.open(file_); },
      [&] { return child.get(kLockEqual, 0, "0001"); },
      [&] { return child.get(kLockEqual, 0, "0002"); },
      [&] { return child.unlock(); },
      [&] { return child.get(kLockEqual, 0, "0003"); },
      [&] { return child.get(kLockEqual, 0, "0001"); },
  });
  EXPECT_EQ(step_child(), 0);
  EXPECT_EQ(step_child(), recmgr::kRecordInUse);  // held by the parent: answered at once
  EXPECT_EQ(step_child(), 0);
  EXPECT_EQ(parent.get(kLockEqual, 0, "0002"), recmgr::kRecordInUse);
  EXPECT_EQ(step_child(), 0);
  EXPECT_EQ(parent.get(kLockEqual, 0, "0002"), 0);
  EXPECT_EQ(parent.get(kLockEqual, 0, "0001"), 0);  // back to 0001
  EXPECT_EQ(step_child(), 0);                        // the child holds 0003 now
  EXPECT_EQ(parent.get(kLockEqual, 0, "0003"), recmgr::kRecordInUse);
  ASSERT_EQ(parent.get(kGetEqual, 0, "0003"), 0);
  EXPECT_EQ(parent.update(rec("0003", "new")), recmgr::kRecordInUse);
  ASSERT_EQ(parent.unlock(), 0);
  EXPECT_EQ(step_child(), 0);  // 0001, released by the parent; 0003 goes with it

  // The child ends without unlocking or closing: its locks go with it.
  EXPECT_EQ(end_child(), 0);
  EXPECT_EQ(lock_after_the_holder_ended(parent, "0001"), 0);
  EXPECT_EQ(parent.get(kLockEqual, 0, "0003"), 0);
}

TEST_P(RecordLocksTest, AKilledProcessLeavesNoLockBehind) {
  File child;
  start_child({
      [&] { return child.open(file_); },
      [&] { return child.get(kLockEqual, 0, "0002"); },
  });
  EXPECT_EQ(step_child(), 0);
  EXPECT_EQ(step_child(), 0);
  File parent;
  ASSERT_EQ(parent.open(file_), 0);
  EXPECT_EQ(parent.get(kLockEqual, 0, "0002"), recmgr::kRecordInUse);
  ASSERT_EQ(::kill(child_, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child_, &status, 0), child_);
  child_ = -1;
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(lock_after_the_holder_ended(parent, "0002"), 0);
}

TEST_P(RecordLocksTest, AForkedChildNeitherReleasesNorSharesItsParentsLocks) {
  File parent;
  ASSERT_EQ(parent.open(file_), 0);
  ASSERT_EQ(parent.get(kLockEqual, 0, "0001"), 0);
  // The child still has the parent's block, but the handle in it is not the child's to use.
  start_child({
      [&] { return parent.get(kLockEqual, 0, "0002"); },
      [&] {
        File mine;
        int st = mine.open(file_);
        return st != 0 ? st : mine.get(kLockEqual, 0, "0001");
      },
  });
  EXPECT_EQ(step_child(), recmgr::kFileNotOpen);
  EXPECT_EQ(step_child(), recmgr::kRecordInUse);
  EXPECT_EQ(end_child(), 0);
  // The child closed its copies of the parent's descriptors when it ended; the lock is still held.
  File other;
  ASSERT_EQ(other.open(file_), 0);
  EXPECT_EQ(other.get(kLockEqual, 0, "0001"), recmgr::kRecordInUse);
  EXPECT_EQ(parent.get(kLockEqual, 0, "0001"), 0);
}

TEST_P(RecordLocksTest, TwoProcessesWritingDifferentRecordsLoseNothing) {
  constexpr int kEach = 60;
  // The engine is called here without the record store's busy retries; a busy timeout as long as
  // those retries last in all stands in for them.
  recmgr::detail::set_busy_timeout_ms(5000);
  File child;
  start_child({[&] {
    if (int st = child.open(file_); st != 0) return st;
    for (int i = 0; i < kEach; ++i) {
      if (int st = child.insert(rec(std::to_string(5000 + i), "kid")); st != 0) return st;
      if (int st = child.get(kLockEqual, 0, "0002"); st != 0 && st != recmgr::kRecordInUse) return st;
      if (int st = child.unlock(); st != 0) return st;
    }
    return 0;
  }});
  send(to_child_, 1);
  File parent;
  ASSERT_EQ(parent.open(file_), 0);
  for (int i = 0; i < kEach; ++i) {
    ASSERT_EQ(parent.insert(rec(std::to_string(7000 + i), "dad")), 0);
    ASSERT_EQ(parent.get(kGetEqual, 0, "0003"), 0);
    ASSERT_EQ(parent.update(rec("0003", std::to_string(i))), 0);
  }
  EXPECT_EQ(receive(from_child_), 0);
  EXPECT_EQ(end_child(), 0);
  Buffer stat;
  ASSERT_EQ(parent.stat(stat), 0);
  EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), 3u + 2 * kEach);
  ASSERT_EQ(parent.get(kGetEqual, 0, "0003"), 0);
  EXPECT_EQ(parent.rec_text(4, 2), std::to_string(kEach - 1));
}

// A cleanup that deletes every file beside the record file (a companion lock file, were there
// one) or puts an empty one in its place must not let a newcomer lock what another process holds,
// nor replace the file under its users.
TEST_F(RecordLocksTest, FilesBesideTheRecordFileCannotSplitTheLocks) {
  File holder;
  ASSERT_EQ(holder.open(file_), 0);
  ASSERT_EQ(holder.get(kLockEqual, 0, "0001"), 0);

  File first, late;  // used in the child only
  start_child({
      [&] { return first.open(file_); },
      [&] { return first.get(kLockEqual, 0, "0001"); },
      [&] { return late.open(file_); },
      [&] { return late.get(kLockEqual, 0, "0001"); },
      [&] {
        int st = late.get(kGetEqual, 0, "0001");
        return st != 0 ? st : late.update(rec("0001", "late"));
      },
      [&] {
        // With no handle of its own left, only the holder's open stands in the way.
        first.close();
        late.close();
        return create(file_, spec_form(16, {{{1, 4}}}, 0, false));
      },
  });
  EXPECT_EQ(step_child(), 0);
  EXPECT_EQ(step_child(), recmgr::kRecordInUse);
  for (const char* beside : {".lck", ".LCK", "-journal"}) {
    std::error_code ec;
    fs::remove(file_ + beside, ec);
  }
  write_file(file_ + ".lck", {});
  EXPECT_EQ(step_child(), 0);
  EXPECT_EQ(step_child(), recmgr::kRecordInUse);
  EXPECT_EQ(step_child(), recmgr::kRecordInUse);
  EXPECT_EQ(step_child(), recmgr::kFileInUse);
  EXPECT_EQ(end_child(), 0);

  ASSERT_EQ(holder.update(rec("0001", "held")), 0);
  File check;
  ASSERT_EQ(check.open(file_), 0);
  for (const char* n : {"0002", "0003"}) EXPECT_EQ(check.get(kGetEqual, 0, n), 0) << n;
  ASSERT_EQ(check.get(kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(check.rec_text(4, 4), "held");
}

INSTANTIATE_ON_EACH_ENGINE(RecordLocksTest);

}  // namespace
