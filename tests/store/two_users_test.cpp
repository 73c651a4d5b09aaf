// Two users in network mode: two processes, each with its own open-file table, on one P1.DAT.
//
// The files are made before the fork, with every handle closed, so that neither process uses a
// record manager handle the other opened. The processes take turns through a pair of pipes: the
// child runs its steps when told to and answers with the statuses it got; the parent checks them.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "store_fixture.h"

namespace {

using store_test::make_record;
using store_test::StoreFixture;

std::string key10(std::string_view k) {
  std::string key(k);
  key.resize(10, ' ');
  return key;
}

// One int at a time through a pipe; a read that gets nothing within the time answers -9999.
void send_int(int fd, int value) { ASSERT_EQ(::write(fd, &value, sizeof value), static_cast<ssize_t>(sizeof value)); }
int receive_int(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 60000) != 1) return -9999;
  int value = 0;
  return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value) ? value : -9999;
}

class TwoUsersTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    create("P1.DAT", 10, 300, 300);
    ASSERT_EQ(store::init_file_table(), 0);
    int p1 = open("P1.DAT");
    auto rec = make_record(300, key10("A"), "shared");
    ASSERT_EQ(store::write_record(p1, key10("A"), rec), 0);
    ASSERT_EQ(store::close_all_files(), 0);
  }

  // Starts the other user; each step runs when the parent says go and sends back its statuses.
  void start_other_user(std::vector<std::function<std::vector<int>()>> steps) {
    int down[2], up[2];
    ASSERT_EQ(::pipe(down), 0);
    ASSERT_EQ(::pipe(up), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      store::set_user_count(2);
      int code = store::init_file_table() == 0 ? 0 : 1;
      for (auto& step : steps) {
        if (code != 0 || receive_int(down[0]) != 1) break;
        std::vector<int> answers = step();
        int count = static_cast<int>(answers.size());
        if (::write(up[1], &count, sizeof count) != sizeof count) code = 2;
        for (int a : answers)
          if (::write(up[1], &a, sizeof a) != sizeof a) code = 2;
      }
      store::close_all_files().ignore();
      ::_exit(code);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_child_ = down[1];
    from_child_ = up[0];
  }
  // Lets the other user take its next step and collects what it answered.
  std::vector<int> step_other_user() {
    send_int(to_child_, 1);
    int count = receive_int(from_child_);
    std::vector<int> answers;
    for (int i = 0; i < count && i < 100; ++i) answers.push_back(receive_int(from_child_));
    if (count < 0) answers.push_back(count);
    return answers;
  }
  int finish_other_user() {
    ::close(to_child_);
    ::close(from_child_);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  void TearDown() override {
    if (child_ > 0) finish_other_user();
    StoreFixture::TearDown();
  }

  pid_t child_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

TEST_F(TwoUsersTest, LocksAndPlaceholdersAreSeenByTheOtherUser) {
  int other_p1 = 0;
  start_other_user({
      // 1: open the file.
      [&] { return std::vector<int>{store::open_file(other_p1, "P1.DAT", recmgr::kOpenNormal)}; },
      // 2: the parent holds A.
      [&] {
        auto rec = make_record(300, key10("A"), "overwritten");
        std::vector<std::uint8_t> got(300);
        return std::vector<int>{store::lock_record(other_p1, key10("A")), store::write_record(other_p1, key10("A"), rec),
                                store::read_record(other_p1, key10("A"), got)};
      },
      // 3: the parent let A go.
      [&] {
        return std::vector<int>{store::lock_record(other_p1, key10("A")), store::unlock_record(other_p1, key10("A"))};
      },
      // 4: the parent reserved NEW.
      [&] { return std::vector<int>{store::lock_record(other_p1, key10("NEW"))}; },
      // 5: the parent abandoned NEW.
      [&] {
        return std::vector<int>{store::read_record(other_p1, key10("NEW")), store::lock_record(other_p1, key10("NEW")),
                                store::unlock_record(other_p1, key10("NEW")), store::read_record(other_p1, key10("NEW"))};
      },
      // 6: close.
      [&] { return std::vector<int>{store::close_file(other_p1)}; },
  });

  store::set_user_count(2);
  ASSERT_EQ(store::init_file_table(), 0);
  int p1 = open("P1.DAT");
  EXPECT_EQ(step_other_user(), (std::vector<int>{0}));
  EXPECT_EQ(user_count_of("P1.DAT"), 2);

  ASSERT_EQ(store::lock_record(p1, key10("A")), 0);
  EXPECT_EQ(step_other_user(), (std::vector<int>{recmgr::kRecordInUse, recmgr::kRecordInUse, 0}));
  std::vector<std::uint8_t> got(300);
  ASSERT_EQ(store::read_record(p1, key10("A"), got), 0);
  EXPECT_EQ(got, make_record(300, key10("A"), "shared"));

  ASSERT_EQ(store::unlock_record(p1, key10("A")), 0);
  EXPECT_EQ(step_other_user(), (std::vector<int>{0, 0}));

  ASSERT_EQ(store::lock_record(p1, key10("NEW")), 0);
  ASSERT_TRUE(store::file_block(p1)->placeholder);
  EXPECT_EQ(step_other_user(), (std::vector<int>{recmgr::kRecordInUse}));

  ASSERT_EQ(store::unlock_record(p1, key10("NEW")), 0);
  EXPECT_EQ(step_other_user(), (std::vector<int>{recmgr::kKeyNotFound, 0, 0, recmgr::kKeyNotFound}));

  EXPECT_EQ(step_other_user(), (std::vector<int>{0}));
  EXPECT_EQ(user_count_of("P1.DAT"), 1);
  EXPECT_EQ(finish_other_user(), 0);
  ASSERT_EQ(store::close_file(p1), 0);
  EXPECT_EQ(user_count_of("P1.DAT"), 0);
}

}  // namespace
