// Eight workstations on one PostgreSQL server for a minute, each updating records that all of
// them share, always under the record's lock: one update in four inside a bulk transaction, and
// now and then a walk over every record. At the end the records hold exactly the sum of the
// updates the workstations saw succeed, and no workstation ever read a counter lower than one it
// had read or written before (a read-ahead batch that missed a commit would show one).
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "tests/platform/recmgr/pg_workstations.h"
#include "tests/platform/recmgr/recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using Clock = std::chrono::steady_clock;

constexpr int kWorkstations = 8;
constexpr int kRecords = 5;
constexpr auto kRun = std::chrono::seconds(60);

std::string number(int i) { return "000" + std::to_string(i + 1); }
Buffer counter_rec(int i, long value) { return record(24, {{0, number(i)}, {4, std::to_string(value)}}); }
long counter_of(const File& f) { return std::atol(f.rec_text(4, 20).c_str()); }
int record_of(const File& f) { return std::atoi(f.rec_text(0, 4).c_str()) - 1; }

// What a workstation reports: how it ended, and the updates it saw succeed.
struct Outcome {
  int failure = 0;  // 0, or the step that went wrong
  long updates = 0;
};

enum Failure {
  kOpenFailed = 1,
  kLockFailed,
  kUpdateFailed,
  kCommitFailed,
  kWalkFailed,
  kCounterWentBack,
  kUnlockFailed,
};

bool busy(std::int16_t st) { return st == recmgr::kRecordInUse || st == recmgr::kFileInUse; }

Outcome work(const std::string& file, int w, Clock::time_point until) {
  Outcome out;
  std::mt19937 random(static_cast<unsigned>(w) * 7919u + 1);
  std::array<long, kRecords> seen{};  // the highest counter of each record this workstation knows
  auto saw = [&](int r, long v) {
    if (r < 0 || r >= kRecords || v < seen[r]) return false;
    seen[r] = v;
    return true;
  };
  File f;
  if (f.open(file) != 0) return {kOpenFailed, 0};
  for (long round = 0; Clock::now() < until; ++round) {
    if (round % 16 == 15) {
      int n = 0;
      std::int16_t st = f.get(recmgr::kGetFirst, 0);
      for (; st == 0; st = f.get(recmgr::kGetNext, 0), ++n) {
        if (!saw(record_of(f), counter_of(f))) return {kCounterWentBack, out.updates};
      }
      if (st != recmgr::kEndOfFile || n != kRecords) return {kWalkFailed, out.updates};
      continue;
    }
    const int r = static_cast<int>(random() % kRecords);
    const bool bulk = round % 4 == 0;
    if (bulk && call_without_file(recmgr::kBeginTransaction) != 0) return {kCommitFailed, out.updates};
    std::int16_t st;
    while (busy(st = f.get(recmgr::kGetEqualSingleNoWaitLock, 0, number(r)))) {
      // A lock that stays taken long after the run is over was never given back.
      if (Clock::now() > until + std::chrono::seconds(10)) return {kLockFailed, out.updates};
      std::this_thread::sleep_for(std::chrono::microseconds(50 + random() % 400));
    }
    if (st != 0) return {kLockFailed, out.updates};
    const long v = counter_of(f);
    if (!saw(r, v)) return {kCounterWentBack, out.updates};
    // Outside a transaction a busy write is tried again; inside one it ends the transaction.
    while (busy(st = f.update(counter_rec(r, v + 1))) && !bulk) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    bool done = st == 0;
    if (bulk) {
      if (st != 0) {
        if (call_without_file(recmgr::kAbortTransaction) != 0) return {kCommitFailed, out.updates};
      } else if (const std::int16_t end = call_without_file(recmgr::kEndTransaction); end != 0) {
        if (!busy(end)) return {kCommitFailed, out.updates};
        done = false;
      }
    }
    if (!done && !busy(st)) return {kUpdateFailed, out.updates};
    if (done) {
      ++out.updates;
      seen[r] = v + 1;
    }
    if (f.unlock() != 0) return {kUnlockFailed, out.updates};
  }
  return out;
}

class PgSoakTest : public RecmgrTest {};

TEST_F(PgSoakTest, EightWorkstationsUpdatingUnderLocksForAMinuteLoseNoUpdate) {
  const std::string tcp = test_server_conninfo("conninfo-tcp");
  ASSERT_FALSE(tcp.empty()) << "no test server: VENDALO_TEST_PG_STATE holds no connection string";
  ASSERT_EQ(recmgr::choose_engine(on_postgresql(tcp)), 0);
  const std::string file = path("SHARED.DAT");
  ASSERT_EQ(create(file, spec_form(24, {{{1, 4}}}, 0, false)), 0);
  {
    File f;
    ASSERT_EQ(f.open(file), 0);
    for (int r = 0; r < kRecords; ++r) ASSERT_EQ(f.insert(counter_rec(r, 0)), 0);
  }
  int reports[2];
  ASSERT_EQ(::pipe(reports), 0);
  Workstations stations(tcp);
  std::vector<pid_t> pids;
  const Clock::time_point until = Clock::now() + kRun;
  for (int w = 0; w < kWorkstations; ++w) {
    pids.push_back(stations.start([&, w] {
      const Outcome o = work(file, w, until);
      // One report of a few bytes: written whole, never interleaved with another's.
      return ::write(reports[1], &o, sizeof o) == sizeof o ? 0 : 99;
    }));
  }
  ::close(reports[1]);
  for (pid_t p : pids) EXPECT_EQ(stations.wait_for(p), 0);
  long updates = 0;
  int reported = 0;
  Outcome o;
  while (::read(reports[0], &o, sizeof o) == sizeof o) {
    ++reported;
    EXPECT_EQ(o.failure, 0);
    EXPECT_GT(o.updates, 0);  // every workstation got its turn
    updates += o.updates;
  }
  ::close(reports[0]);
  EXPECT_EQ(reported, kWorkstations);

  File f;
  ASSERT_EQ(f.open(file), 0);
  long total = 0;
  int n = 0;
  for (std::int16_t st = f.get(recmgr::kGetFirst, 0); st == 0; st = f.get(recmgr::kGetNext, 0), ++n)
    total += counter_of(f);
  EXPECT_EQ(n, kRecords);
  EXPECT_EQ(total, updates);
  RecordProperty("updates", std::to_string(updates));
}

}  // namespace
