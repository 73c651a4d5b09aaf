// The PostgreSQL engine's own cases: connections that cannot serve, databases that are not ours,
// file names that try to be SQL, and several workstations on one server over TCP (processes that
// each connect to 127.0.0.1 as a machine of the office would).
#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/recmgr/pg_workstations.h"
#include "tests/platform/recmgr/recmgr_fixture.h"

namespace {

using namespace recmgr_test;

Buffer counter_rec(std::string_view number, int value) {
  std::string v = std::to_string(value);
  return record(16, {{0, number}, {4, v}});
}

int counter_of(const File& f) { return std::atoi(f.rec_text(4, 12).c_str()); }

class PgEngineTest : public RecmgrTest {
 protected:
  void SetUp() override {
    RecmgrTest::SetUp();
    tcp_ = test_server_conninfo("conninfo-tcp");
    ASSERT_FALSE(tcp_.empty()) << "no test server: VENDALO_TEST_PG_STATE holds no connection string";
    use(tcp_);
  }
  void TearDown() override {
    stations_.reset();
    ::unsetenv("PGPASSWORD");
    RecmgrTest::TearDown();
    recmgr::choose_engine(recmgr::EngineChoice{}).ignore();
  }
  void use(const std::string& conninfo) { ASSERT_EQ(recmgr::choose_engine(on_postgresql(conninfo)), 0); }
  // The same server and user, another database.
  std::string with_database(const std::string& db) const {
    return tcp_.substr(0, tcp_.find("dbname=")) + "dbname=" + db;
  }
  pid_t workstation(const std::function<int()>& work) {
    if (!stations_) stations_ = std::make_unique<Workstations>(tcp_);
    return stations_->start(work);
  }
  int wait_for(pid_t pid) { return stations_->wait_for(pid); }

  std::string tcp_;
  std::unique_ptr<Workstations> stations_;
};

TEST_F(PgEngineTest, ConnectionsThatCannotServeAnswerAStatus) {
  const std::string host = tcp_.substr(0, tcp_.find(" user="));
  // The engine's tables exist in the test database, made by its owner.
  ASSERT_EQ(create(path("P0.DAT"), spec_form(16, {{{1, 4}}}, 0, false)), 0);
  struct Case {
    const char* what;
    std::string conninfo;
    const char* password;
    std::int16_t open;
  } cases[] = {
      {"no server at that address", "host=127.0.0.1 port=1 dbname=vendalo_test connect_timeout=2", nullptr,
       recmgr::kIoError},
      {"no such database", with_database("vendalo_none"), nullptr, recmgr::kIoError},
      {"a wrong password", host + " user=pw_user dbname=vendalo_test", "wrong-password", recmgr::kIoError},
      // Connected: the role has no rights on the engine's tables.
      {"the right password, from the environment", host + " user=pw_user dbname=vendalo_test", "right-password",
       recmgr::kAccessDenied},
      // A password in the connection string is refused even where the server would not ask for it.
      {"a password in the connection string", tcp_ + " password=right-password", nullptr, recmgr::kAccessDenied},
      {"a password in a connection URL", "postgresql://postgres:secret@" + tcp_.substr(5, tcp_.find(' ') - 5), nullptr,
       recmgr::kAccessDenied},
      {"a database without the engine's tables", with_database("vendalo_empty"), nullptr, recmgr::kFileNotFound},
      {"tables of another program", with_database("vendalo_other"), nullptr, recmgr::kNotARecordFile},
  };
  for (const Case& c : cases) {
    if (c.password != nullptr) {
      ::setenv("PGPASSWORD", c.password, 1);
    } else {
      ::unsetenv("PGPASSWORD");
    }
    use(c.conninfo);
    File f;
    EXPECT_EQ(f.open(path("P1.DAT")), c.open) << c.what;
  }
  // Create on another program's tables fails as a create, and leaves them as they were.
  use(with_database("vendalo_other"));
  EXPECT_EQ(create(path("P1.DAT"), spec_form(16, {{{1, 4}}}, 0, false)), recmgr::kCreateIoError);
  File f;
  EXPECT_EQ(f.open(path("P1.DAT")), recmgr::kNotARecordFile);
  // Their tables are left as they were: nothing of ours is added to them.
  PGconn* c = PQconnectdb(with_database("vendalo_other").c_str());
  PGresult* r = PQexec(c, "SELECT count(*) FROM pg_attribute WHERE attrelid = 'vendalo_records'::regclass AND attnum > 0");
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "1");
  PQclear(r);
  PQfinish(c);
}

TEST_F(PgEngineTest, FileNamesWithQuotesAndSemicolonsAreOnlyNames) {
  const Buffer form = spec_form(16, {{{1, 4}}}, 0, false);
  const std::string plain = path("P1.DAT");
  const std::string names[] = {
      path("x'; DROP TABLE vendalo_records; --"),
      path("x\"; DELETE FROM vendalo_record_files; --"),
      path("x' OR '1'='1"),
      path("x\\'; SELECT pg_sleep(10); --"),
  };
  ASSERT_EQ(create(plain, form), 0);
  {
    File f;
    ASSERT_EQ(f.open(plain), 0);
    ASSERT_EQ(f.insert(record(16, {{0, "0001"}, {4, "plain"}})), 0);
  }
  for (const std::string& n : names) {
    File missing;
    EXPECT_EQ(missing.open(n), recmgr::kFileNotFound) << n;
    ASSERT_EQ(create(n, form), 0) << n;
    File f;
    ASSERT_EQ(f.open(n), 0) << n;
    ASSERT_EQ(f.insert(record(16, {{0, "0001"}, {4, n.substr(n.size() - 4)}})), 0) << n;
  }
  // Every file holds its own record, and the plain file is untouched.
  for (const std::string& n : names) {
    File f;
    ASSERT_EQ(f.open(n), 0) << n;
    ASSERT_EQ(f.get(recmgr::kGetFirst, 0), 0) << n;
    EXPECT_EQ(f.rec_text(4, 4), n.substr(n.size() - 4)) << n;
    EXPECT_EQ(f.get(recmgr::kGetNext, 0), recmgr::kEndOfFile) << n;
  }
  File f;
  ASSERT_EQ(f.open(plain), 0);
  ASSERT_EQ(f.get(recmgr::kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(f.rec_text(4, 5), "plain");
}

// Another program in the same database takes advisory locks of its own, with the numbers a
// program would choose: small class numbers and ids (among them the file's own id and positions),
// in both forms. None of them meets the engine's locks, and the engine's locks still exclude.
TEST_F(PgEngineTest, AnotherProgramsAdvisoryLocksDoNotMeetTheEngines) {
  const std::string p = path("P1.DAT");
  ASSERT_EQ(create(p, spec_form(16, {{{1, 4}}}, 0, false)), 0);
  {
    File f;
    ASSERT_EQ(f.open(p), 0);
    for (const char* n : {"0001", "0002", "0003"}) ASSERT_EQ(f.insert(counter_rec(n, 0)), 0);
  }
  PGconn* other = PQconnectdb(tcp_.c_str());
  ASSERT_EQ(PQstatus(other), CONNECTION_OK) << PQerrorMessage(other);
  auto sql = [&](const std::string& text) {
    PGresult* r = PQexec(other, text.c_str());
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string first = ok && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    EXPECT_TRUE(ok) << text << ": " << PQerrorMessage(other);
    return first;
  };
  std::string id;
  {
    const char* values[] = {p.c_str()};
    PGresult* r = PQexecParams(other, "SELECT id FROM vendalo_record_files WHERE path = $1", 1, nullptr, values,
                               nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) id = PQgetvalue(r, 0, 0);
    PQclear(r);
  }
  ASSERT_FALSE(id.empty());
  for (const std::string& cls : {id, std::string("0"), std::string("1")}) {
    for (int pos = 0; pos <= 3; ++pos) {
      sql("SELECT pg_advisory_lock(" + cls + ", " + std::to_string(pos) + ")");
      sql("SELECT pg_advisory_lock((" + cls + "::int8 << 32) | " + std::to_string(pos) + ")");
    }
    sql("SELECT pg_advisory_lock(" + cls + ")");
  }
  File f;
  ASSERT_EQ(f.open(p), 0);
  for (const char* n : {"0001", "0002", "0003"}) {
    ASSERT_EQ(f.get(recmgr::kGetEqualSingleNoWaitLock, 0, n), 0) << n;
    EXPECT_EQ(f.update(counter_rec(n, 1)), 0) << n;
  }
  // Held by f: another workstation is refused, as ever.
  const pid_t w = workstation([&] {
    File g;
    if (g.open(p) != 0) return 1;
    return g.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0003") == recmgr::kRecordInUse ? 0 : 2;
  });
  EXPECT_EQ(wait_for(w), 0);
  ASSERT_EQ(f.close(), 0);
  // Nobody of ours has the file open now: it may be made again, whatever the other program holds.
  EXPECT_EQ(create(p, spec_form(16, {{{1, 4}}}, 0, false)), 0);
  PQfinish(other);
}

class WorkstationsTest : public PgEngineTest {
 protected:
  void SetUp() override {
    PgEngineTest::SetUp();
    file_ = path("SHARED.DAT");
    ASSERT_EQ(create(file_, spec_form(16, {{{1, 4}}}, 0, false)), 0);
    File f;
    ASSERT_EQ(f.open(file_), 0);
    for (const char* n : {"0001", "0002"}) ASSERT_EQ(f.insert(counter_rec(n, 0)), 0);
  }
  std::string file_;
};

TEST_F(WorkstationsTest, ALockAnswers84AtOnceAndIsFreedWhenItsHolderIsKilled) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = workstation([&] {
    File f;
    if (f.open(file_) != 0 || f.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0001") != 0) return 1;
    char c = 'l';
    if (::write(ready[1], &c, 1) != 1) return 2;
    ::pause();  // holds the lock until killed
    return 0;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  File other;
  ASSERT_EQ(other.open(file_), 0);
  EXPECT_EQ(other.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0001"), recmgr::kRecordInUse);
  EXPECT_EQ(other.get(recmgr::kGetEqual, 0, "0001"), 0);  // reading needs no lock
  EXPECT_EQ(other.update(counter_rec("0001", 9)), recmgr::kRecordInUse);
  EXPECT_EQ(other.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0002"), 0);

  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  EXPECT_EQ(wait_for(holder), -1);
  // The server ends the killed workstation's session when its connection drops; until it has
  // noticed, the lock is still held.
  std::int16_t st = recmgr::kRecordInUse;
  for (int i = 0; i < 500 && st == recmgr::kRecordInUse; ++i) {
    st = other.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0001");
    if (st == recmgr::kRecordInUse) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(st, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(WorkstationsTest, EightWorkstationsUpdatingUnderLocksLoseNothing) {
  constexpr int kWorkstations = 8;
  constexpr int kRounds = 40;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWorkstations; ++w) {
    pids.push_back(workstation([&, w] {
      File f;
      if (f.open(file_) != 0) return 1;
      for (int i = 0; i < kRounds; ++i) {
        const char* key = (i + w) % 2 == 0 ? "0001" : "0002";
        std::int16_t st;
        int tries = 0;
        while ((st = f.get(recmgr::kGetEqualSingleNoWaitLock, 0, key)) == recmgr::kRecordInUse ||
               st == recmgr::kFileInUse) {
          if (++tries > 20000) return 2;
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (st != 0) return 3;
        if (f.update(counter_rec(key, counter_of(f) + 1)) != 0) return 4;
        if (f.unlock() != 0) return 5;
      }
      return 0;
    }));
  }
  for (pid_t p : pids) EXPECT_EQ(wait_for(p), 0);
  File f;
  ASSERT_EQ(f.open(file_), 0);
  ASSERT_EQ(f.get(recmgr::kGetEqual, 0, "0001"), 0);
  const int first = counter_of(f);
  ASSERT_EQ(f.get(recmgr::kGetEqual, 0, "0002"), 0);
  EXPECT_EQ(first + counter_of(f), kWorkstations * kRounds);
  EXPECT_EQ(first, kWorkstations * kRounds / 2);
}

// A server of its own, since restarting the shared one would break the cases running beside it.
TEST_F(RecmgrTest, AServerRestartGivesAStatusAndTheWorkGoesOnAfterIt) {
  const std::string script = (fs::path(__FILE__).parent_path() / "pg_server.sh").string();
  const std::string state = path("server");
  struct Server {
    std::string stop;
    ~Server() {
      call_without_file(recmgr::kReset);
      recmgr::choose_engine(recmgr::EngineChoice{}).ignore();
      EXPECT_EQ(std::system(stop.c_str()), 0);
    }
  } server{"bash '" + script + "' stop '" + state + "'"};
  ASSERT_EQ(std::system(("bash '" + script + "' start '" + state + "' >/dev/null").c_str()), 0);
  std::ifstream in(state + "/conninfo-tcp");
  std::string conninfo;
  std::getline(in, conninfo);
  ASSERT_EQ(recmgr::choose_engine(on_postgresql(conninfo)), 0);
  const std::string p = path("P1.DAT");
  ASSERT_EQ(create(p, spec_form(16, {{{1, 4}}}, 0, false)), 0);
  {
    File f;
    ASSERT_EQ(f.open(p), 0);
    ASSERT_EQ(f.insert(counter_rec("0001", 1)), 0);
    ASSERT_EQ(f.get(recmgr::kGetEqualSingleNoWaitLock, 0, "0001"), 0);

    ASSERT_EQ(std::system(("bash '" + script + "' restart '" + state + "'").c_str()), 0);
    // The session is gone: the next call says so, then the handle works again, its lock lost
    // with the old session.
    EXPECT_EQ(f.get(recmgr::kGetEqual, 0, "0001"), recmgr::kIoError);
    EXPECT_EQ(f.get(recmgr::kGetEqual, 0, "0001"), 0);
    EXPECT_EQ(f.update(counter_rec("0001", 2)), 0);
  }
  File f;
  ASSERT_EQ(f.open(p), 0);
  ASSERT_EQ(f.get(recmgr::kGetEqual, 0, "0001"), 0);
  EXPECT_EQ(counter_of(f), 2);
}

}  // namespace
