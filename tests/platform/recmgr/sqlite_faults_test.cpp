// Faults from below: SQLite answers busy, disk full or an I/O error (injected through the seam, or
// a real busy file held by another connection). Every operation answers a status, and the file
// keeps exactly its old records, passes SQLite's integrity check and takes writes again afterwards.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;
using recmgr::kGetEqual;
using recmgr::kGetFirst;
using recmgr::kGetNext;

// The fault: statements whose SQL begins with `target` fail with `rc`, `times` times (negative:
// always), after `skip` matching steps have gone through.
struct Fault {
  const char* target = nullptr;
  int rc = SQLITE_OK;
  int skip = 0;
  int times = -1;
  int hits = 0;
};
Fault g_fault;

int faulty_step(sqlite3_stmt* s) {
  const char* sql = recmgr::detail::real_sqlite_api().sql(s);
  if (g_fault.target != nullptr && sql != nullptr && std::strncmp(sql, g_fault.target, std::strlen(g_fault.target)) == 0) {
    if (g_fault.skip > 0) {
      --g_fault.skip;
    } else if (g_fault.times != 0) {
      if (g_fault.times > 0) --g_fault.times;
      ++g_fault.hits;
      return g_fault.rc;
    }
  }
  return recmgr::detail::real_sqlite_api().step(s);
}

void inject(const char* target, int rc, int skip = 0) {
  g_fault = Fault{target, rc, skip, -1, 0};
  recmgr::detail::sqlite_api().step = faulty_step;
}
void heal() { recmgr::detail::sqlite_api() = recmgr::detail::real_sqlite_api(); }

Buffer rec(std::string_view number, std::string_view city, std::string_view body = "old") {
  std::string c(city);
  c.resize(6, ' ');
  return record(16, {{0, number}, {4, c}, {10, body}});
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string result = "cannot ask";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return result;
}

class SqliteFaultsTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    file_ = path("P1.DAT");
    // Key 0 unique number; key 1 city, duplicates, modifiable.
    ASSERT_EQ(create(file_, spec_form(16, {{{1, 4}}, {{5, 6, recmgr::kKeyDuplicates | recmgr::kKeyModifiable}}}, 0, false)),
              0);
    File f;
    ASSERT_EQ(f.open(file_), 0);
    for (const char* n : {"0001", "0002", "0003"}) ASSERT_EQ(f.insert(rec(n, "Oslo")), 0);
  }

  // The file as a fresh handle reads it: every record on key 0, then the count Stat gives and the
  // walk on key 1, which must agree.
  void expect_unchanged(const char* what) {
    heal();
    File f;
    ASSERT_EQ(f.open(file_), 0) << what;
    std::vector<Buffer> seen;
    for (std::int16_t st = f.get(kGetFirst, 0); st == 0; st = f.get(kGetNext, 0)) seen.push_back(f.rec());
    EXPECT_EQ(seen, (std::vector<Buffer>{rec("0001", "Oslo"), rec("0002", "Oslo"), rec("0003", "Oslo")})) << what;
    int on_key1 = 0;
    for (std::int16_t st = f.get(kGetFirst, 1); st == 0; st = f.get(kGetNext, 1)) ++on_key1;
    EXPECT_EQ(on_key1, 3) << what;
    Buffer stat;
    ASSERT_EQ(f.stat(stat), 0);
    EXPECT_EQ(bytes::get_u32(stat, recmgr::spec_rec::record_count.offset), 3u) << what;
    EXPECT_EQ(integrity(file_), "ok") << what;
    EXPECT_FALSE(fs::exists(file_ + "-journal")) << what;
  }

  std::string file_;
};

TEST_F(SqliteFaultsTest, FailedWritesAnswerTheirStatusAndLeaveTheFileAsItWas) {
  struct Write {
    const char* name;
    std::int16_t (*run)(File&);
  } writes[] = {
      {"insert", [](File& f) { return f.insert(rec("0004", "Bergen")); }},
      {"update", [](File& f) {
         std::int16_t st = f.get(kGetEqual, 0, "0002");
         return st != 0 ? std::int16_t(-1) : f.update(rec("0002", "Bergen", "new"));
       }},
      {"delete", [](File& f) {
         std::int16_t st = f.get(kGetEqual, 0, "0002");
         return st != 0 ? std::int16_t(-1) : f.erase();
       }},
  };
  struct Failure {
    const char* target;
    int skip;
    int rc;
    std::int16_t status;
  } failures[] = {
      {"BEGIN IMMEDIATE", 0, SQLITE_BUSY, recmgr::kFileInUse},
      {"INSERT INTO rec", 0, SQLITE_FULL, recmgr::kDiskFull},
      {"UPDATE rec", 0, SQLITE_IOERR_WRITE, recmgr::kIoError},
      {"DELETE FROM rec", 0, SQLITE_FULL, recmgr::kDiskFull},
      // Late in the write: the key entries and the counters, after the record itself has changed.
      {"INSERT INTO k1", 0, SQLITE_IOERR_WRITE, recmgr::kIoError},
      {"DELETE FROM k1", 0, SQLITE_FULL, recmgr::kDiskFull},
      {"UPDATE counts", 0, SQLITE_IOERR_FSYNC, recmgr::kIoError},
      {"COMMIT", 0, SQLITE_BUSY, recmgr::kFileInUse},
      {"COMMIT", 0, SQLITE_FULL, recmgr::kDiskFull},
      {"COMMIT", 0, SQLITE_IOERR_FSYNC, recmgr::kIoError},
  };
  call_without_file(recmgr::kReset);
  const fs::path pristine = file_ + ".pristine";
  fs::copy_file(file_, pristine);
  for (const auto& fail : failures) {
    int reached = 0;
    for (const auto& w : writes) {
      const std::string what = std::string(w.name) + " / " + fail.target + " / " + std::to_string(fail.rc);
      call_without_file(recmgr::kReset);
      fs::copy_file(pristine, file_, fs::copy_options::overwrite_existing);
      File f;
      ASSERT_EQ(f.open(file_), 0);
      inject(fail.target, fail.rc, fail.skip);
      const std::int16_t st = w.run(f);
      heal();
      // Not every write runs every statement (an insert changes no record in place).
      if (g_fault.hits == 0) continue;
      ++reached;
      EXPECT_EQ(st, fail.status) << what;
      // The same handle goes on working once the fault has passed.
      ASSERT_EQ(f.get(kGetEqual, 0, "0002"), 0) << what;
      EXPECT_EQ(f.rec(), rec("0002", "Oslo")) << what;
      ASSERT_EQ(f.close(), 0);
      expect_unchanged(what.c_str());
    }
    EXPECT_GT(reached, 0) << fail.target;
  }
}

TEST_F(SqliteFaultsTest, FailedReadsAnswerTheirStatus) {
  File f;
  ASSERT_EQ(f.open(file_), 0);
  struct Case {
    int rc;
    std::int16_t status;
  } cases[] = {{SQLITE_BUSY, recmgr::kFileInUse}, {SQLITE_IOERR_READ, recmgr::kIoError},
               {SQLITE_CORRUPT, recmgr::kIoError}, {SQLITE_NOMEM, recmgr::kIoError},
               // A lock conflict within one connection is no busy file: retrying cannot help.
               {SQLITE_LOCKED, recmgr::kIoError}};
  for (const auto& c : cases) {
    inject("SELECT", c.rc);
    EXPECT_EQ(f.get(kGetEqual, 0, "0002"), c.status) << c.rc;
    EXPECT_EQ(f.get(kGetFirst, 1), c.status) << c.rc;
    Buffer stat;
    EXPECT_EQ(f.stat(stat), c.status) << c.rc;
    heal();
  }
  // A read that fails in the middle of a walk leaves the cursor where it was.
  ASSERT_EQ(f.get(kGetFirst, 0), 0);
  inject("SELECT", SQLITE_IOERR_READ);
  EXPECT_EQ(f.get(kGetNext, 0), recmgr::kIoError);
  heal();
  ASSERT_EQ(f.get(kGetNext, 0), 0);
  EXPECT_EQ(f.rec_text(0, 4), "0002");
  ASSERT_EQ(f.close(), 0);
  expect_unchanged("reads");
}

TEST_F(SqliteFaultsTest, FailedOpensAnswerTheirStatus) {
  call_without_file(recmgr::kReset);
  struct Case {
    int rc;
    std::int16_t status;
  } cases[] = {{SQLITE_IOERR_READ, recmgr::kIoError}, {SQLITE_BUSY, recmgr::kFileInUse}, {SQLITE_NOTADB, recmgr::kNotARecordFile}};
  for (const auto& c : cases) {
    static int fail_rc;
    fail_rc = c.rc;
    recmgr::detail::sqlite_api().open_v2 = [](const char* p, sqlite3** db, int flags, const char* vfs) {
      recmgr::detail::real_sqlite_api().open_v2(p, db, flags, vfs);
      return fail_rc;
    };
    File f;
    EXPECT_EQ(f.open(file_), c.status) << c.rc;
    heal();
    // The schema statements of a fresh connection may fail too.
    inject("SELECT", c.rc);
    EXPECT_EQ(f.open(file_), c.rc == SQLITE_BUSY ? recmgr::kFileInUse : c.rc == SQLITE_NOTADB ? recmgr::kNotARecordFile : recmgr::kIoError)
        << c.rc;
    heal();
  }
  expect_unchanged("opens");
}

TEST_F(SqliteFaultsTest, AFileHeldByAnotherWriterIsBusyOnlyPastTheTimeout) {
  call_without_file(recmgr::kReset);
  recmgr::detail::set_busy_timeout_ms(150);
  File f;
  ASSERT_EQ(f.open(file_), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(f.insert(rec("0004", "Molde")), recmgr::kFileInUse);
  EXPECT_EQ(f.get(kGetEqual, 0, "0001"), recmgr::kFileInUse);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(f.get(kGetEqual, 0, "0001"), 0);
  ASSERT_EQ(f.close(), 0);
  expect_unchanged("busy");

  // A writer that finishes within the timeout is waited for.
  call_without_file(recmgr::kReset);
  recmgr::detail::set_busy_timeout_ms(3000);
  File g;
  ASSERT_EQ(g.open(file_), 0);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread commit_soon([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(g.insert(rec("0004", "Molde")), 0);
  commit_soon.join();
  sqlite3_close(other);
  ASSERT_EQ(g.get(kGetEqual, 0, "0004"), 0);
  recmgr::detail::set_busy_timeout_ms(recmgr::detail::kDefaultBusyTimeoutMs);
}

// A process whose file size limit is reached (RLIMIT_FSIZE, with SIGXFSZ ignored so that the
// write fails rather than the process dying) is as full as a full disk: 18, and the file keeps
// every record whose insert was answered.
TEST_F(SqliteFaultsTest, AWritePastTheFileSizeLimitAnswersDiskFull) {
  struct stat sb {};
  ASSERT_EQ(::stat(file_.c_str(), &sb), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = static_cast<rlim_t>(sb.st_size) + 16 * 1024;
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(101);
    File f;
    if (f.open(file_) != 0) ::_exit(102);
    for (int i = 1000; i < 10000; ++i) {
      const std::int16_t st = f.insert(rec(std::to_string(i), "Bergen", "filler"));
      if (st != 0) ::_exit(st);
    }
    ::_exit(103);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), recmgr::kDiskFull);
  EXPECT_EQ(integrity(file_), "ok");
  File f;
  ASSERT_EQ(f.open(file_), 0);
  for (const char* n : {"0001", "0002", "0003"}) EXPECT_EQ(f.get(kGetEqual, 0, n), 0) << n;
}

}  // namespace
