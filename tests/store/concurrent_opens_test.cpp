// Several workstations of a network installation opening and closing one data file at the same
// moment: every open and close raises or lowers the file's user count in BTPARMS.SYS, and neither
// may fail because another workstation is doing the same, nor lose the other's change of the count.
//
// The processes are forked with every handle closed and wait on one pipe, so that they all start
// when the parent closes it. Each ends with the first failing status as its exit code (0: none).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.h"

namespace {

using store_test::StoreFixture;

constexpr int kWorkstations = 6;
constexpr int kRounds = 40;

class ConcurrentOpensTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    create("P1.DAT", 10, 300, 300);
  }

  // Runs kWorkstations processes of kRounds opens and closes of P1.DAT; answers their exit codes.
  std::vector<int> run_workstations() {
    int start[2];
    EXPECT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kWorkstations; ++i) {
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(start[1]);
        char go = 0;
        pollfd p{start[0], POLLIN, 0};
        if (::poll(&p, 1, 60000) != 1 || ::read(start[0], &go, 1) != 0) ::_exit(201);
        store::set_user_count(2);
        int code = store::init_file_table();
        for (int round = 0; code == 0 && round < kRounds; ++round) {
          int n = 0;
          code = store::open_file(n, "P1.DAT", recmgr::kOpenNormal);
          if (code == 0) code = store::close_file(n);
        }
        if (std::int16_t closed = store::close_all_files(); code == 0) code = closed;
        ::_exit(code == 0 ? 0 : (code & 0xFF) == 0 ? 202 : code & 0xFF);
      }
      if (pid > 0) children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    std::vector<int> codes;
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 300 + WTERMSIG(status));
    }
    return codes;
  }

  // Forks a process that locks the parameter record of P1.DAT, as an opener does while it writes
  // the count, and holds it for hold_ms before it ends (which lets the lock go). Answers once the
  // lock is held; the process is waited for by wait_holder.
  void hold_parameter_record(int hold_ms) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    holder_ = ::fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      ::close(ready[0]);
      recmgr::PositionBlock pos{};
      std::vector<std::uint8_t> path = store::path_key("BTPARMS.SYS");
      std::uint16_t length = 0;
      if (store::record_manager_call(recmgr::kOpen, pos, {}, length, path, recmgr::kOpenNormal) != 0) ::_exit(1);
      std::vector<std::uint8_t> rec(4096), key(255, 0);
      std::string k = store::catalogue::file_parameter_key("P1.DAT");
      std::copy(k.begin(), k.end(), key.begin());
      length = static_cast<std::uint16_t>(rec.size());
      if (store::record_manager_call(recmgr::kGetEqualSingleNoWaitLock, pos, rec, length, key, 0) != 0) ::_exit(2);
      char one = 1;
      if (::write(ready[1], &one, 1) != 1) ::_exit(3);
      ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
      ::_exit(0);
    }
    ::close(ready[1]);
    char got = 0;
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 60000), 1);
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
  }
  int wait_holder() {
    int status = 0;
    ::waitpid(holder_, &status, 0);
    holder_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  void TearDown() override {
    if (holder_ > 0) wait_holder();
    StoreFixture::TearDown();
  }

  pid_t holder_ = -1;
};

TEST_F(ConcurrentOpensTest, SimultaneousOpensAllSucceedAndKeepTheUserCount) {
  // Other users hold the file open already; the count starts above what the workstations can take
  // away, so that a lost raise shows as a count below it instead of being hidden at 0.
  const int others = kWorkstations + 1;
  {
    store_test::DirectFile bt("BTPARMS.SYS");
    ASSERT_EQ(bt.open_status(), 0);
    std::vector<std::uint8_t> rec;
    std::uint16_t length = 0;
    ASSERT_EQ(bt.get(store::catalogue::file_parameter_key("P1.DAT"), rec, length), 0);
    rec.resize(length);
    bytes::put_u16(rec, store::file_parameter_rec::user_count.offset, static_cast<std::uint16_t>(others));
    ASSERT_EQ(bt.update(rec), 0);
  }

  std::vector<int> codes = run_workstations();
  EXPECT_EQ(codes, std::vector<int>(kWorkstations, 0)) << "exit codes are the first failing status";
  EXPECT_EQ(user_count_of("P1.DAT"), others);
}

// A parameter record held for the moment of another opener's write is waited for; one held far
// longer (as nobody but a stuck or misbehaving process would) ends the wait with 84, and the open
// then leaves nothing behind.
TEST_F(ConcurrentOpensTest, OpenWaitsOnlyBrieflyForTheParameterRecordsLock) {
  struct Case {
    int hold_ms;
    int status;
    int count_after;
  };
  for (const Case c : {Case{50, 0, 1}, Case{20000, recmgr::kRecordInUse, 0}}) {
    SCOPED_TRACE(c.hold_ms);
    hold_parameter_record(c.hold_ms);
    store::set_user_count(2);
    ASSERT_EQ(store::init_file_table(), 0);
    int n = 0;
    EXPECT_EQ(store::open_file(n, "P1.DAT", recmgr::kOpenNormal), c.status);
    EXPECT_EQ(store::file_block(n) != nullptr, c.status == 0);
    ::kill(holder_, SIGKILL);
    wait_holder();
    EXPECT_EQ(user_count_of("P1.DAT"), c.count_after);
    ASSERT_EQ(store::close_all_files(), 0);
    store::set_user_count(1);
    EXPECT_EQ(user_count_of("P1.DAT"), 0);
  }
}

}  // namespace
