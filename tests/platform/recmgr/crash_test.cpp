// A writer killed at random moments: after every SIGKILL the file passes SQLite's integrity check,
// holds every record whose write had returned 0, and holds nothing else but the one write that was
// under way.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;

constexpr int kRounds = 12;

std::string number(int i) {
  char text[9];
  std::snprintf(text, sizeof text, "%08d", i);
  return text;
}

class CrashTest : public RecmgrTest {};

TEST_F(CrashTest, KilledWritersLoseNothingThatWasAnswered) {
  const std::string file = path("P1.DAT");
  // Key 0: the number; record 00000000 is a counter that every round's writer updates.
  ASSERT_EQ(create(file, spec_form(32, {{{1, 8}}}, 0, false)), 0);
  {
    File f;
    ASSERT_EQ(f.open(file), 0);
    ASSERT_EQ(f.insert(record(32, {{0, number(0)}, {8, number(0)}})), 0);
  }
  call_without_file(recmgr::kReset);

  std::mt19937 random(20261222);
  std::set<int> answered;  // every insert that returned 0
  int last_counter = 0;    // the last counter update that returned 0
  int next = 1;
  for (int round = 0; round < kRounds; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const int first = next;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipe_fds[0]);
      File f;
      if (f.open(file) != 0) ::_exit(2);
      for (int i = first;; ++i) {
        if (f.insert(record(32, {{0, number(i)}, {8, "inserted"}})) != 0) ::_exit(3);
        if (f.get(recmgr::kGetEqual, 0, number(0)) != 0) ::_exit(4);
        if (f.update(record(32, {{0, number(0)}, {8, number(i)}})) != 0) ::_exit(5);
        // Only now are both writes known to have returned 0.
        if (::write(pipe_fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(6);
      }
    }
    ::close(pipe_fds[1]);
    // Let the writer run for a random while, counted in acknowledged writes so that the kill falls
    // at a random point of a write however fast the disk is.
    const int wait_for = 1 + static_cast<int>(random() % 40);
    int seen = 0, last = first - 1;
    while (seen < wait_for) {
      pollfd p{pipe_fds[0], POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 30000), 1);
      ASSERT_EQ(::read(pipe_fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
      answered.insert(last);
      ++seen;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    // Acknowledgements already in the pipe count too.
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    while (::read(pipe_fds[0], &last, sizeof last) == static_cast<ssize_t>(sizeof last)) answered.insert(last);
    ::close(pipe_fds[0]);
    last_counter = last;

    // SQLite's own check first, on a connection of its own (which also plays back a hot journal).
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
      ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") << "round " << round;
      sqlite3_finalize(s);
      sqlite3_close(db);
    }
    // Then through the engine: every answered insert is there; beyond them at most the one under way.
    File f;
    ASSERT_EQ(f.open(file), 0);
    std::set<int> present;
    std::string counter;
    for (std::int16_t st = f.get(recmgr::kGetFirst, 0); st == 0; st = f.get(recmgr::kGetNext, 0)) {
      const int n = std::stoi(f.rec_text(0, 8));
      if (n == 0) {
        counter = f.rec_text(8, 8);
      } else {
        present.insert(n);
      }
    }
    for (int n : answered) EXPECT_TRUE(present.count(n)) << "round " << round << " lost " << n;
    for (int n : present) EXPECT_TRUE(answered.count(n) || n == last + 1) << "round " << round << " invented " << n;
    // The counter holds the last answered update or the one under way.
    const int c = std::stoi(counter);
    EXPECT_TRUE(c == last_counter || c == last_counter + 1) << "round " << round << " counter " << c;
    Buffer stat;
    ASSERT_EQ(f.stat(stat), 0);
    EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), present.size() + 1);
    if (present.count(last + 1)) answered.insert(last + 1);  // the write under way made it: keep it
    next = (present.empty() ? 0 : *present.rbegin()) + 1;
    ASSERT_EQ(f.close(), 0);
    call_without_file(recmgr::kReset);
  }
}

}  // namespace
