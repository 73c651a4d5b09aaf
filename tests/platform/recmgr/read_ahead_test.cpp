// Sequential reads answered from the read-ahead batch, on each engine: long walks in both
// directions and turning back, and changes made between two steps, by this process or another one
// (another connection to the server), always seen.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetLast;
using recmgr::kGetNext;
using recmgr::kGetPrevious;

constexpr int kCount = 150;  // several batches

std::string number(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", i);
  return text;
}
Buffer rec(int i, std::string_view body = "v1") { return record(12, {{0, number(i)}, {4, body}}); }

class ReadAheadTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    file_ = path("P1.DAT");
    ASSERT_EQ(create(file_, spec_form(12, {{{1, 4}}}, 0, false)), 0);
    ASSERT_EQ(f_.open(file_), 0);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(f_.insert(rec(i * 2)), 0);  // even numbers only
  }
  // Runs fn in a child process (with an engine of its own) and answers its status.
  int in_other_process(const std::function<int()>& fn) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int at() const { return std::stoi(f_.rec_text(0, 4)); }

  std::string file_;
  File f_;
};

TEST_P(ReadAheadTest, LongWalksTurnBackWhereTheyStand) {
  std::vector<int> seen;
  for (std::int16_t st = f_.get(kGetFirst, 0); st == 0; st = f_.get(kGetNext, 0)) seen.push_back(at());
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(seen[i], i * 2);
  // At the end, Get Previous gives the last but one.
  ASSERT_EQ(f_.get(kGetPrevious, 0), 0);
  EXPECT_EQ(at(), (kCount - 2) * 2);
  // Forwards 40, back 45, forwards 3: always one step from where the cursor stands.
  ASSERT_EQ(f_.get(kGetFirst, 0), 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 80);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(f_.get(kGetPrevious, 0), 0);
  EXPECT_EQ(at(), 0);
  EXPECT_EQ(f_.get(kGetPrevious, 0), recmgr::kEndOfFile);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 6);
  ASSERT_EQ(f_.get(kGetLast, 0), 0);
  std::vector<int> back;
  for (std::int16_t st = 0; st == 0; st = f_.get(kGetPrevious, 0)) back.push_back(at());
  EXPECT_EQ(back.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(back.front(), (kCount - 1) * 2);
}

TEST_P(ReadAheadTest, LongRecordsComeWholeAcrossBatches) {
  const std::string p = path("var.dat");
  ASSERT_EQ(create(p, spec_form(8, {{{1, 4}}}, recmgr::kVariableLengthFile, false)), 0);
  File v;
  ASSERT_EQ(v.open(p), 0);
  std::vector<Buffer> recs;
  for (int i = 0; i < 40; ++i) {
    Buffer r(20000 + i * 997);
    for (std::size_t b = 0; b < r.size(); ++b) r[b] = static_cast<std::uint8_t>(b * 13 + i);
    const std::string n = number(i);
    std::copy(n.begin(), n.end(), r.begin());
    ASSERT_EQ(v.insert(r), 0);
    recs.push_back(std::move(r));
  }
  std::size_t i = 0;
  for (std::int16_t st = v.get(kGetFirst, 0, {}, 60000); st == 0; st = v.get(kGetNext, 0, {}, 60000), ++i) {
    ASSERT_LT(i, recs.size());
    EXPECT_EQ(v.rec(), recs[i]) << i;
  }
  EXPECT_EQ(i, recs.size());
}

TEST_P(ReadAheadTest, ChangesBetweenStepsAreSeen) {
  ASSERT_EQ(f_.get(kGetFirst, 0), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);  // at 2; the records after it are read ahead
  // Another process: a new record right after ours, one further on deleted, one changed.
  ASSERT_EQ(in_other_process([this] {
              File o;
              if (o.open(file_) != 0) return 1;
              if (o.insert(rec(3)) != 0) return 2;
              if (o.get(kGetEqual, 0, number(6)) != 0 || o.erase() != 0) return 3;
              if (o.get(kGetEqual, 0, number(8)) != 0 || o.update(rec(8, "v2")) != 0) return 4;
              return 0;
            }),
            0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 3);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 4);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 8);
  EXPECT_EQ(f_.rec_text(4, 2), "v2");
  std::uint32_t pos8 = 0;
  ASSERT_EQ(f_.position(pos8), 0);

  // Another handle of this process, between two steps and before a Get Direct.
  File other;
  ASSERT_EQ(other.open(file_), 0);
  ASSERT_EQ(other.get(kGetEqual, 0, number(10)), 0);
  ASSERT_EQ(other.erase(), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 12);
  ASSERT_EQ(other.get(kGetEqual, 0, number(8)), 0);
  ASSERT_EQ(other.update(rec(8, "v3")), 0);
  ASSERT_EQ(f_.direct(pos8, 0), 0);
  EXPECT_EQ(f_.rec_text(4, 2), "v3");
  // And another process changing the record a Get Direct comes back to.
  ASSERT_EQ(f_.get(kGetNext, 0), 0);  // 10 is gone: 12 again
  EXPECT_EQ(at(), 12);
  ASSERT_EQ(in_other_process([this] {
              File o;
              if (o.open(file_) != 0) return 1;
              if (o.get(kGetEqual, 0, number(8)) != 0 || o.erase() != 0) return 2;
              return 0;
            }),
            0);
  EXPECT_EQ(f_.direct(pos8, 0), recmgr::kInvalidRecordAddress);

  // Writes of our own inside a bulk transaction are seen by our next step.
  ASSERT_EQ(f_.get(kGetEqual, 0, number(20)), 0);
  ASSERT_EQ(call_without_file(recmgr::kBeginTransaction), 0);
  ASSERT_EQ(other.insert(rec(21)), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 21);
  ASSERT_EQ(call_without_file(recmgr::kAbortTransaction), 0);
  ASSERT_EQ(f_.get(kGetNext, 0), 0);
  EXPECT_EQ(at(), 22);
}

TEST_P(ReadAheadTest, AStartMadeAgainSeesWhatAnotherProcessWroteSince) {
  // A start reads the records after its answer too, and the same start again may be answered
  // from them, but never past another process's commit. Each case has a stretch of its own.
  struct Case {
    std::int16_t op;
    int value, first, added;  // the start's value; its answer before and after `added` is put in
    bool forward;
  };
  const Case cases[] = {
      {recmgr::kGetGreaterOrEqual, 11, 12, 11, true},
      {recmgr::kGetGreater, 50, 52, 51, true},
      {recmgr::kGetLessOrEqual, 93, 92, 93, false},
      {recmgr::kGetLess, 134, 132, 133, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    for (int again = 0; again < 2; ++again) {
      ASSERT_EQ(f_.get(c.op, 0, number(c.value)), 0);
      EXPECT_EQ(at(), c.first);
    }
    ASSERT_EQ(in_other_process([&] {
                File o;
                return o.open(file_) != 0 ? 1 : o.insert(rec(c.added));
              }),
              0);
    ASSERT_EQ(f_.get(c.op, 0, number(c.value)), 0);
    EXPECT_EQ(at(), c.added);
    ASSERT_EQ(f_.get(c.forward ? kGetNext : kGetPrevious, 0), 0);
    EXPECT_EQ(at(), c.first);
  }

  // A run of equal values on a key with duplicates, begun by Get Equal.
  const std::string runs = path("RUNS.DAT");
  ASSERT_EQ(create(runs, spec_form(8, {{{1, 4}}, {{5, 2, recmgr::kKeyDuplicates | recmgr::kKeyModifiable}}}, 0, false)), 0);
  File r;
  ASSERT_EQ(r.open(runs), 0);
  for (const char* v : {"0001AA", "0002BB", "0003BB"}) ASSERT_EQ(r.insert(record(8, {{0, v}})), 0);
  for (int again = 0; again < 2; ++again) {
    ASSERT_EQ(r.get(kGetEqual, 1, "BB"), 0);
    EXPECT_EQ(r.rec_text(0, 4), "0002");
    ASSERT_EQ(r.get(kGetNext, 1), 0);
    EXPECT_EQ(r.rec_text(0, 4), "0003");
  }
  EXPECT_EQ(r.get(kGetEqual, 1, "BA"), recmgr::kKeyNotFound);
  EXPECT_EQ(r.get(kGetEqual, 1, "CC"), recmgr::kKeyNotFound);
  ASSERT_EQ(in_other_process([&] {
              File o;
              if (o.open(runs) != 0) return 1;
              if (o.insert(record(8, {{0, "0004CC"}})) != 0) return 2;
              return o.get(kGetEqual, 0, "0002") != 0 || o.erase() != 0 ? 3 : 0;
            }),
            0);
  ASSERT_EQ(r.get(kGetEqual, 1, "CC"), 0);
  EXPECT_EQ(r.rec_text(0, 4), "0004");
  ASSERT_EQ(r.get(kGetEqual, 1, "BB"), 0);
  EXPECT_EQ(r.rec_text(0, 4), "0003");
  ASSERT_EQ(r.get(kGetPrevious, 1), 0);
  EXPECT_EQ(r.rec_text(0, 6), "0001AA");
}

// On SQLite, another process cuts the record file short between two steps (truncate, or a copy
// onto it, which passes through 0 bytes): the walk goes on at most through what it had read before
// the cut, then answers an I/O error (not the end of the file), whatever length was left.
TEST_F(ReadAheadTest, AFileCutShortUnderAWalkAnswersAStatus) {
  const std::string original = file_ + ".orig";
  fs::copy_file(file_, original);
  for (const off_t length : {off_t{0}, off_t{1000}, off_t{2048}}) {
    fs::copy_file(original, file_, fs::copy_options::overwrite_existing);
    File f;
    ASSERT_EQ(f.open(file_), 0) << length;
    ASSERT_EQ(f.get(kGetFirst, 0), 0) << length;
    ASSERT_EQ(f.get(kGetNext, 0), 0) << length;
    ASSERT_EQ(in_other_process([&] { return ::truncate(file_.c_str(), length) == 0 ? 0 : 1; }), 0);
    std::int16_t st = 0;
    int steps = 0;
    while ((st = f.get(kGetNext, 0)) == 0) ++steps;
    EXPECT_EQ(st, recmgr::kIoError) << length;
    EXPECT_LT(steps, kCount) << length;
    EXPECT_NE(f.get(kGetFirst, 0), recmgr::kOk) << length;
    ASSERT_EQ(f.close(), 0);
    call_without_file(recmgr::kReset);
  }
}

INSTANTIATE_ON_EACH_ENGINE(ReadAheadTest);

}  // namespace
