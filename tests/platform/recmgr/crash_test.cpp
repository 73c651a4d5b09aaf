// Writers killed at random moments, a few hundred times over: single writes, bulk transactions and
// Creates. After every SIGKILL the file passes SQLite's integrity check, holds every record whose
// write had returned 0, and holds nothing else but the one write (or the whole transaction) that
// was under way; a file being created is the old one or a complete new one, and what a killed
// Create left behind keeps no later Create from working and goes with it.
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

constexpr int kRounds = 300;  // a third of each kind
constexpr int kInBulk = 5;    // inserts of one bulk transaction

std::string number(int i) {
  char text[9];
  std::snprintf(text, sizeof text, "%08d", i);
  return text;
}

enum class Kind { kSingle, kBulk, kCreate };

std::string integrity(const std::string& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

std::size_t leftovers(const fs::path& dir, const std::string& name) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(name + ".new-", 0) == 0;
  return n;
}

class CrashTest : public RecmgrTest {
 protected:
  // The writer of one round, in the child: each unit of work, once answered 0, is acknowledged
  // through the pipe with the highest number it wrote. It never ends by itself.
  [[noreturn]] void writer(Kind kind, int first, int ack) {
    if (kind == Kind::kCreate) {
      for (int i = 0;; ++i) {
        // Replace the file, then give the new one a record so that it differs from an empty one.
        if (create(other_, form_) != 0) ::_exit(7);
        File f;
        if (f.open(other_) != 0 || f.insert(record(32, {{0, number(i)}, {8, "created"}})) != 0) ::_exit(8);
        f.close();
        if (::write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(6);
      }
    }
    File f;
    if (f.open(file_) != 0) ::_exit(2);
    const int step = kind == Kind::kBulk ? kInBulk : 1;
    for (int i = first;; i += step) {
      if (kind == Kind::kBulk && call_without_file(recmgr::kBeginTransaction) != 0) ::_exit(9);
      for (int j = i; j < i + step; ++j) {
        if (f.insert(record(32, {{0, number(j)}, {8, "inserted"}})) != 0) ::_exit(3);
      }
      const int last = i + step - 1;
      if (f.get(recmgr::kGetEqual, 0, number(0)) != 0) ::_exit(4);
      if (f.update(record(32, {{0, number(0)}, {8, number(last)}})) != 0) ::_exit(5);
      if (kind == Kind::kBulk && call_without_file(recmgr::kEndTransaction) != 0) ::_exit(10);
      // Only now is the whole unit known to have returned 0.
      if (::write(ack, &last, sizeof last) != static_cast<ssize_t>(sizeof last)) ::_exit(6);
    }
  }

  std::string file_, other_;
  Buffer form_ = spec_form(32, {{{1, 8}}}, 0, false);
};

TEST_F(CrashTest, KilledWritersAndCreatesLoseNothingThatWasAnswered) {
  file_ = path("P1.DAT");
  other_ = path("P2.DAT");
  // Key 0: the number; record 00000000 is a counter that every unit of work updates.
  ASSERT_EQ(create(file_, form_), 0);
  ASSERT_EQ(create(other_, form_), 0);
  {
    File f;
    ASSERT_EQ(f.open(file_), 0);
    ASSERT_EQ(f.insert(record(32, {{0, number(0)}, {8, number(0)}})), 0);
  }
  call_without_file(recmgr::kReset);

  std::mt19937 random(20261222);
  std::set<int> answered;  // every insert of a unit that returned 0
  int last_counter = 0;    // the counter of the last unit that returned 0
  int next = 1;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Kind kind = static_cast<Kind>(round % 3);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const int first = next;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipe_fds[0]);
      writer(kind, first, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    // Let the writer run for a random while, counted in acknowledged units so that the kill falls
    // at a random point of one however fast the disk is.
    const int wait_for = kind == Kind::kCreate ? 1 + static_cast<int>(random() % 3) : 1 + static_cast<int>(random() % 8);
    int seen = 0, last = first - 1;
    std::set<int> acked;
    while (seen < wait_for) {
      pollfd p{pipe_fds[0], POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 30000), 1);
      ASSERT_EQ(::read(pipe_fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
      acked.insert(last);
      ++seen;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    // Acknowledgements already in the pipe count too.
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    while (::read(pipe_fds[0], &last, sizeof last) == static_cast<ssize_t>(sizeof last)) acked.insert(last);
    ::close(pipe_fds[0]);

    if (kind == Kind::kCreate) {
      // The old file or a whole new one: it opens, passes the check and holds at most its record.
      ASSERT_EQ(integrity(other_), "ok");
      File f;
      ASSERT_EQ(f.open(other_), 0);
      Buffer stat;
      ASSERT_EQ(f.stat(stat), 0);
      EXPECT_LE(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), 1u);
      ASSERT_EQ(f.close(), 0);
      // A Create now works whatever the dead one left, and takes its leftovers away.
      ASSERT_EQ(create(other_, form_), 0);
      EXPECT_EQ(leftovers(dir_, "P2.DAT"), 0u);
      call_without_file(recmgr::kReset);
      continue;
    }
    const int unit = kind == Kind::kBulk ? kInBulk : 1;
    for (int a : acked)
      for (int n = a - unit + 1; n <= a; ++n) answered.insert(n);
    last_counter = last;

    // SQLite's own check first, on a connection of its own (which also plays back a hot journal).
    ASSERT_EQ(integrity(file_), "ok");
    // Then through the engine: every answered insert is there; beyond them at most the unit
    // under way, and of a bulk transaction all of it or nothing.
    File f;
    ASSERT_EQ(f.open(file_), 0);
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
    for (int n : answered) EXPECT_TRUE(present.count(n)) << "lost " << n;
    int under_way = 0;
    for (int n : present) {
      const bool in_flight = n > last && n <= last + unit;
      under_way += in_flight;
      EXPECT_TRUE(answered.count(n) || in_flight) << "invented " << n;
    }
    EXPECT_TRUE(under_way == 0 || under_way == unit) << "a torn transaction: " << under_way;
    // The counter holds the last answered update or the one under way.
    const int c = std::stoi(counter);
    EXPECT_TRUE(c == last_counter || c == last_counter + unit) << "counter " << c;
    Buffer stat;
    ASSERT_EQ(f.stat(stat), 0);
    EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), present.size() + 1);
    for (int n = last + 1; n <= last + unit; ++n)
      if (present.count(n)) answered.insert(n);  // the unit under way made it: keep it
    next = (present.empty() ? 0 : *present.rbegin()) + 1;
    ASSERT_EQ(f.close(), 0);
    call_without_file(recmgr::kReset);
  }
}

}  // namespace
