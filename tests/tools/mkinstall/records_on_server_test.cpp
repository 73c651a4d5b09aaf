// Installations on the database server: built there with --records, copied from one engine to the
// other and back with --copy-records-to, and checked there. Each test has a database of its own on
// the private test server, and fails when the server cannot be reached.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/recmgr/engine_choice.h"
#include "platform/recmgr/file_copy.h"
#include "platform/recmgr/pg_engine.h"
#include "platform/recmgr/record_checksum.h"
#include "platform/recmgr/recmgr.h"
#include "store/record_manager.h"
#include "tests/tools/mkinstall/installation_fixture.h"
#include "tools/mkinstall/record_moves.h"
#include "tools/mkinstall/site_records.h"

namespace {

namespace fs = std::filesystem;
using mkinstall::testing::TempDir;
using recmgr::EngineChoice;

// Takes the first line of the file conninfo in the directory that VENDALO_TEST_PG_STATE names. An
// unset variable and an unreadable file both give an empty string, which SetUp turns into a
// failure of the test.
std::string server_conninfo() {
  const char* state = std::getenv("VENDALO_TEST_PG_STATE");
  if (state == nullptr) return {};
  std::ifstream in(std::string(state) + "/conninfo");
  std::string line;
  std::getline(in, line);
  return line;
}

// Runs SQL on the test server as its superuser; "" or the server's message.
std::string run_sql(const std::string& conninfo, const std::string& sql) {
  // PQconnectdb hands back an object even when the connection fails. The message is read from it,
  // and PQfinish has to run on both paths.
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::string error;
  if (PQstatus(c) != CONNECTION_OK) {
    error = PQerrorMessage(c);
  } else {
    PGresult* r = PQexec(c, sql.c_str());
    // Statements such as CREATE or UPDATE end in PGRES_COMMAND_OK and a SELECT in PGRES_TUPLES_OK,
    // so both count as success. An UPDATE that matches no row also succeeds, and callers who need
    // a row must look for it themselves.
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) error = PQerrorMessage(c);
    PQclear(r);
  }
  PQfinish(c);
  return error;
}

// A record file as the engine in use serves it: every record by position, and the positions in
// the order of every key.
struct FileContents {
  std::map<std::uint32_t, std::vector<std::uint8_t>> records;
  // The index is the key number. Two files can hold the same records and still differ here, when
  // records with equal key values come back in another order.
  std::vector<std::vector<std::uint32_t>> orders;
  bool operator==(const FileContents&) const = default;
};

// Walks the whole file once for each key number, counting up from 0 until the engine answers
// kInvalidKeyNumber. That answer is the normal end and becomes 0; another status from the reads
// stops the walk and is returned.
std::int16_t read_contents(const std::string& path, FileContents& out) {
  out = {};
  recmgr::PositionBlock pos{};
  std::vector<std::uint8_t> key = store::path_key(path);
  std::uint16_t len = 0;
  std::int16_t st = recmgr::call(recmgr::kOpen, pos, {}, len, key, recmgr::kOpenReadOnly);
  if (st != 0) return st;
  std::vector<std::uint8_t> buffer(0xFFFF), key_buffer(recmgr::kMaxKeyLength);
  for (std::int16_t k = 0; st == 0; ++k) {
    std::vector<std::uint32_t> order;
    for (std::int16_t op = recmgr::kGetFirst;; op = recmgr::kGetNext) {
      // The length goes in as the room in the buffer and comes back as the length of the record.
      // Without setting it again, each read would offer only as much room as the record before it
      // needed.
      len = static_cast<std::uint16_t>(buffer.size());
      st = recmgr::call(op, pos, buffer, len, key_buffer, k);
      if (st != 0) break;
      std::array<std::uint8_t, 4> place{};
      std::uint16_t four = 4;
      if (recmgr::call(recmgr::kGetPosition, pos, place, four, key_buffer, k) != 0) return 2;
      // The position comes as four bytes, lowest first: 44, 1, 0, 0 gives 44 + 1 * 256 = 300. The
      // top byte is made unsigned before its shift, since a value of 128 or more would otherwise
      // reach the sign bit of an int.
      const std::uint32_t p = place[0] | place[1] << 8 | place[2] << 16 | static_cast<std::uint32_t>(place[3]) << 24;
      order.push_back(p);
      // The bytes are kept on the pass over key 0 only; the passes over the other keys add just
      // their order of positions.
      if (k == 0) out.records[p].assign(buffer.begin(), buffer.begin() + len);
    }
    if (st == recmgr::kEndOfFile) {
      out.orders.push_back(std::move(order));
      // The end of one key is no error. Setting the status to 0 keeps the outer loop going to the
      // next key; otherwise only key 0 would be read.
      st = 0;
    }
  }
  len = 0;
  recmgr::call(recmgr::kClose, pos, {}, len, key_buffer, 0);
  return st == recmgr::kInvalidKeyNumber ? 0 : st;
}

// Every record file of the installation as the engine of its SITE.CFG serves it.
std::map<std::string, FileContents> installation_contents(const fs::path& dir, const std::vector<std::string>& names) {
  std::map<std::string, FileContents> all;
  mkinstall::testing::InDir in(dir);
  EXPECT_EQ(recmgr::choose_engine(mkinstall::site_records(dir.string())), 0);
  for (const std::string& name : names) EXPECT_EQ(read_contents(name, all[name]), 0) << name;
  // The choice of engine holds for the whole process. It goes back to the default here because
  // tests open files directly afterwards and expect the default engine.
  EXPECT_EQ(recmgr::choose_engine(EngineChoice{}), 0);
  return all;
}

// Reads in binary so that comparisons are byte for byte. A missing file gives an empty string, the
// same as an empty one.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Keeps two connection strings: admin_ creates and drops the database of the test, and server_
// leads into that database and is the choice handed to the tools. A fatal failure in SetUp keeps
// the test body from running.
class RecordsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    admin_ = server_conninfo();
    ASSERT_FALSE(admin_.empty()) << "no test server: VENDALO_TEST_PG_STATE holds no connection string";
    // The process id keeps test programs running side by side apart, and the counter does so for
    // the tests of one process: the second test of process 4711 gets vendalo_mk_4711_2.
    static int n = 0;
    database_ = "vendalo_mk_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    ASSERT_EQ(run_sql(admin_, "CREATE DATABASE " + database_), "");
    server_.kind = EngineChoice::Kind::kPostgresql;
    // Adding a further setting at the end works for a connection string of keyword=value pairs,
    // not for one written as a URI. Other tests here extend admin_ in the same way.
    server_.conninfo = admin_ + " dbname=" + database_;
  }
  void TearDown() override {
    // The default engine is chosen before the drop, so that the process no longer works on the
    // database about to go. PostgreSQL refuses to drop a database with open sessions, and FORCE
    // ends those that are left. The result of the drop is not looked at.
    recmgr::choose_engine(EngineChoice{}).ignore();
    run_sql(admin_, "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  }
  std::string sql(const std::string& text) { return run_sql(server_.conninfo, text); }
  // Sets one byte of a stored record as a program of the office would change it: with its
  // checksum made again, so that the record reads as sound. "" or the server's message.
  std::string change_byte(const std::string& path, int pos, int offset, int value) {
    // A position only identifies a record within its file, so both conditions are needed to hit
    // one row.
    const std::string where = " WHERE pos = " + std::to_string(pos) +
                              " AND file = (SELECT id FROM vendalo_record_files WHERE path = '" + path + "')";
    if (std::string e = sql("UPDATE vendalo_records SET data = set_byte(data, " + std::to_string(offset) + ", " +
                            std::to_string(value) + ")" + where);
        !e.empty())
      return e;
    PGconn* c = PQconnectdb(server_.conninfo.c_str());
    PGresult* r = PQexec(c, ("SELECT encode(data, 'hex') FROM vendalo_records" + where).c_str());
    std::vector<std::uint8_t> data;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
      const std::string hex = PQgetvalue(r, 0, 0);
      // Two hex digits make one byte: "4a" becomes 74.
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) data.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    PQclear(r);
    PQfinish(c);
    // The first UPDATE reports success even when the path or position matches nothing. The missing
    // row shows only here, as empty data, and so does a failed read.
    if (data.empty()) return "no record at position " + std::to_string(pos);
    // The checksum is computed from the position as well as the bytes, so the one of an equal
    // record at another position cannot simply be reused.
    return sql("UPDATE vendalo_records SET sum = " +
               std::to_string(recmgr::detail::record_checksum(static_cast<std::uint32_t>(pos), data)) + where);
  }

  std::string admin_, database_;
  EngineChoice server_;
};

TEST_F(RecordsOnServer, ACopyToTheServerAndBackKeepsEveryRecordAtItsPositionAndTheFilesAsTheyWere) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(inst)), "");
  // A deleted last contact: its position must not be given again on the other side.
  {
    // The file names are relative to the installation, so the calls run inside its directory. The
    // block ends before the copy, with the file closed, because a copy refuses an installation
    // with a file in use.
    mkinstall::testing::InDir in(inst);
    recmgr::PositionBlock pos{};
    std::vector<std::uint8_t> key = store::path_key("DEMO/P1.DAT");
    std::vector<std::uint8_t> buffer(0xFFFF), kb(recmgr::kMaxKeyLength);
    std::uint16_t len = 0;
    ASSERT_EQ(recmgr::call(recmgr::kOpen, pos, {}, len, key, recmgr::kOpenNormal), 0);
    len = static_cast<std::uint16_t>(buffer.size());
    // Reading the last record of key 0 makes it the current one, and the delete below acts on that
    // current record.
    ASSERT_EQ(recmgr::call(recmgr::kGetLast, pos, buffer, len, kb, 0), 0);
    ASSERT_EQ(recmgr::call(recmgr::kDelete, pos, buffer, len, kb, 0), 0);
    ASSERT_EQ(recmgr::call(recmgr::kClose, pos, {}, len, kb, 0), 0);
  }
  // A database of another program in the directory is no record file of the installation.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((inst / "NOTES.DB").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  std::vector<std::string> names;
  ASSERT_EQ(recmgr::list_record_files({EngineChoice{}, inst.string()}, names), "");
  // Guards the comparisons below: with an empty list of names they would hold without comparing a
  // single file.
  ASSERT_GE(names.size(), 15u);
  EXPECT_EQ(std::find(names.begin(), names.end(), "NOTES.DB"), names.end());
  // Taken after the delete, so it describes exactly what the copy has to carry over.
  const auto before = installation_contents(inst, names);
  ASSERT_GT(before.at("DEMO/P1.DAT").orders.size(), 1u);  // a duplicates key, whose order counts too
  std::uint32_t highest = 0;
  for (const auto& [p, r] : before.at("DEMO/P1.DAT").records) highest = std::max(highest, p);

  // Switching engines changes the text of SITE.CFG. This mode, 0640, makes it visible if the
  // changed file did not keep the permissions of the old one.
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(inst / "SITE.CFG", shared);
  std::string said;
  ASSERT_EQ(mkinstall::copy_installation_records(inst.string(), server_, said), "") << said;
  EXPECT_EQ(fs::status(inst / "SITE.CFG").permissions(), shared);
  EXPECT_NE(said.find("NOTES.DB: not a record file of this system; left where it is\n"), std::string::npos) << said;
  EXPECT_EQ(mkinstall::site_records(inst.string()), server_);
  // The names were listed from the directory, yet are now read from the server. Equality covers
  // the bytes, the positions and the order under every key.
  EXPECT_EQ(installation_contents(inst, names), before);

  ASSERT_EQ(mkinstall::copy_installation_records(inst.string(), EngineChoice{}, said), "") << said;
  EXPECT_EQ(mkinstall::site_records(inst.string()), EngineChoice{});
  EXPECT_EQ(installation_contents(inst, names), before);
  // The files that were in the way are kept, and are left out of the installation's files.
  EXPECT_TRUE(fs::exists(inst / "DEMO/P1.DAT.before-copy-1"));
  std::vector<std::string> again;
  ASSERT_EQ(recmgr::list_record_files({EngineChoice{}, inst.string()}, again), "");
  // The kept .before-copy-1 files lie in the same directory. If the listing took them for record
  // files, the next copy would carry them along.
  EXPECT_EQ(again, names);

  // The deleted contact's position stays used after the round trip.
  mkinstall::testing::InDir in(inst);
  recmgr::PositionBlock pos{};
  std::vector<std::uint8_t> key = store::path_key("DEMO/P1.DAT");
  std::vector<std::uint8_t> buffer(0xFFFF), kb(recmgr::kMaxKeyLength);
  std::uint16_t len = 0;
  ASSERT_EQ(recmgr::call(recmgr::kOpen, pos, {}, len, key, recmgr::kOpenNormal), 0);
  len = static_cast<std::uint16_t>(buffer.size());
  ASSERT_EQ(recmgr::call(recmgr::kGetFirst, pos, buffer, len, kb, 0), 0);
  std::vector<std::uint8_t> fresh(buffer.begin(), buffer.begin() + len);
  // Bytes 2 to 11 are overwritten so that the new record differs from the one it was made from.
  // The record must be at least 12 bytes long for this.
  std::fill(fresh.begin() + 2, fresh.begin() + 12, 'Z');
  std::uint16_t fresh_len = len;
  ASSERT_EQ(recmgr::call(recmgr::kInsert, pos, fresh, fresh_len, kb, 0), 0);
  std::array<std::uint8_t, 4> place{};
  std::uint16_t four = 4;
  ASSERT_EQ(recmgr::call(recmgr::kGetPosition, pos, place, four, kb, 0), 0);
  // The deleted record stood at highest + 1, so the next free position is highest + 2. With
  // positions 1 to 200, deleting 200 leaves 199 as the highest, and the insert must land on 201,
  // not 200. Three bytes are enough for positions below 16777216.
  EXPECT_EQ(place[0] | place[1] << 8 | place[2] << 16, static_cast<int>(highest + 2));
  ASSERT_EQ(recmgr::call(recmgr::kClose, pos, {}, len, kb, 0), 0);
}

TEST_F(RecordsOnServer, ARecordTheServerStoresOtherwiseFailsTheCheckAndSiteCfgStaysAsItWas) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(inst)), "");
  const std::string site = read_text(inst / "SITE.CFG");
  // A server that stores one byte of one contact otherwise than it was given, and no checksum with
  // it: only the comparison of both sides can see it.
  ASSERT_EQ(sql(recmgr::detail::pg_schema_sql()), "");
  // The trigger changes byte 50 of the record at position 7 as it is inserted. It clears the
  // checksum too, since a record without one passes as not checkable, while a wrong one could be
  // reported before the two sides are compared.
  ASSERT_EQ(sql("CREATE FUNCTION alter_one() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF NEW.pos = 7 AND NEW.file = (SELECT id FROM vendalo_record_files WHERE path = 'DEMO/P1.DAT')"
                " THEN NEW.data := set_byte(NEW.data, 50, 33); NEW.sum := NULL; END IF; RETURN NEW; END $$;"
                "CREATE TRIGGER alter_one BEFORE INSERT ON vendalo_records FOR EACH ROW EXECUTE FUNCTION alter_one()"),
            "");
  std::string said;
  const std::string error = mkinstall::copy_installation_records(inst.string(), server_, said);
  EXPECT_NE(error.find("DEMO/P1.DAT: the record at position 7 differs"), std::string::npos) << error;
  EXPECT_NE(error.find("SITE.CFG is as it was"), std::string::npos) << error;
  EXPECT_EQ(read_text(inst / "SITE.CFG"), site);
}

TEST_F(RecordsOnServer, AFileSomebodyHasOpenStopsTheCopyBeforeAnythingIsWritten) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  // The order of the rounds matters. The installation is built on the server, so the first round
  // copies from there, and its successful copy at the end puts the installation where the second
  // round starts.
  for (const EngineChoice& from : {server_, EngineChoice{}}) {
    SCOPED_TRACE(from == server_ ? "from the server" : "from SQLite");
    const std::string site = read_text(inst / "SITE.CFG");
    std::vector<std::string> there;
    // Lists the side the copy would write to. It need not be empty, so the list is compared with
    // the one after the refused copy rather than with nothing.
    ASSERT_EQ(recmgr::list_record_files({from == server_ ? EngineChoice{} : server_, inst.string()}, there), "");
    {
      // A user at work: the engine's handle on one file, in this process.
      mkinstall::testing::InDir in(inst);
      // The handle has to be opened through the engine the installation uses in this round;
      // otherwise it would not be a handle on the file the copy reads.
      ASSERT_EQ(recmgr::choose_engine(from), 0);
      recmgr::PositionBlock pos{};
      std::vector<std::uint8_t> key = store::path_key("DEMO/P4.DAT");
      std::uint16_t len = 0;
      ASSERT_EQ(recmgr::call(recmgr::kOpen, pos, {}, len, key, recmgr::kOpenNormal), 0);
      std::string said;
      const std::string error =
          mkinstall::copy_installation_records(inst.string(), from == server_ ? EngineChoice{} : server_, said);
      EXPECT_NE(error.find("DEMO/P4.DAT") , std::string::npos) << error;
      EXPECT_NE(error.find("is in use: everybody must leave the installation first; nothing was copied"),
                std::string::npos)
          << error;
      ASSERT_EQ(recmgr::call(recmgr::kClose, pos, {}, len, key, 0), 0);
      // The file is closed first, while the engine that opened it is still the chosen one.
      ASSERT_EQ(recmgr::choose_engine(EngineChoice{}), 0);
    }
    EXPECT_EQ(read_text(inst / "SITE.CFG"), site);
    std::vector<std::string> after;
    ASSERT_EQ(recmgr::list_record_files({from == server_ ? EngineChoice{} : server_, inst.string()}, after), "");
    EXPECT_EQ(after, there);
    // Once the user has left, the copy goes through (and the next round copies back).
    std::string said;
    // Shows that the refusal came from the open file alone: the same call succeeds once it is
    // closed.
    ASSERT_EQ(mkinstall::copy_installation_records(inst.string(), from == server_ ? EngineChoice{} : server_, said), "");
  }
}

TEST_F(RecordsOnServer, AFileTheServerNamesOutsideTheInstallationStopsTheCopyBack) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  // Each round gives the same row the next bad path, which is why the WHERE below also lists the
  // earlier ones: EMAIL.SYS becomes ../escaped.DAT, then /tmp/escaped.DAT, then
  // DEMO/../../escaped.DAT.
  for (const char* path : {"../escaped.DAT", "/tmp/escaped.DAT", "DEMO/../../escaped.DAT"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(sql("UPDATE vendalo_record_files SET path = '" + std::string(path) + "' WHERE path IN"
                  " ('EMAIL.SYS', '../escaped.DAT', '/tmp/escaped.DAT')"),
              "");
    std::string said;
    EXPECT_NE(mkinstall::copy_installation_records(inst.string(), EngineChoice{}, said)
                  .find("names no file inside the installation; nothing was copied"),
              std::string::npos);
    // Seen from the office directory, the first and the third path both lead to this one place
    // beside it.
    EXPECT_FALSE(fs::exists(dir.path() / "escaped.DAT"));
    // MENU.SYS has a proper name, so its absence shows that the names are checked before the first
    // file is written.
    EXPECT_FALSE(fs::exists(inst / "MENU.SYS"));
    EXPECT_EQ(mkinstall::site_records(inst.string()), server_);
  }
}

TEST_F(RecordsOnServer, BuildingAgainOnTheServerKeepsItsDataAndRenewsOnlyTheFilesFromTheSources) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  // Record files live on the server and must not appear in the directory as well, while UPPER.ALT
  // is still an ordinary file there.
  EXPECT_FALSE(fs::exists(inst / "MENU.SYS"));
  EXPECT_FALSE(fs::exists(inst / "DEMO/P1.DAT"));
  EXPECT_TRUE(fs::exists(inst / "UPPER.ALT"));
  EXPECT_EQ(mkinstall::site_records(inst.string()), server_);

  // The office's own data changes, and so does a file that comes wholly from the sources.
  ASSERT_EQ(change_byte("DEMO/P1.DAT", 3, 50, 33), "");
  std::vector<std::string> names;
  ASSERT_EQ(recmgr::list_record_files({server_, inst.string()}, names), "");
  // Must come before the DELETE below: this snapshot holds MESSAGES.SYS whole and is what the
  // renewed file is compared with.
  const auto changed = installation_contents(inst, names);
  ASSERT_EQ(sql("DELETE FROM vendalo_records WHERE pos = 1 AND file ="
                " (SELECT id FROM vendalo_record_files WHERE path = 'MESSAGES.SYS')"),
            "");

  // Built again, over the installation and in a second directory on the same database.
  ASSERT_EQ(mkinstall::build_installation(o), "");
  const fs::path second = dir.path() / "workstation";
  mkinstall::BuildOptions o2 = mkinstall::testing::demo_options(second);
  o2.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o2), "");
  // Read through the second directory, which shows that both installations see the same data on
  // the server.
  const auto after = installation_contents(second, names);
  EXPECT_EQ(after.at("DEMO/P1.DAT"), changed.at("DEMO/P1.DAT"));
  EXPECT_EQ(after.at("MENU.SYS"), changed.at("MENU.SYS"));
  EXPECT_EQ(after.at("MESSAGES.SYS"), changed.at("MESSAGES.SYS"));  // whole again from the sources
  std::vector<std::string> now;
  ASSERT_EQ(recmgr::list_record_files({server_, inst.string()}, now), "");
  // An equal list also means that building again set no files aside under new names.
  EXPECT_EQ(now, names);

  // The check on the server finds the contact whose key no longer matches its entry.
  ASSERT_EQ(change_byte("DEMO/P1.DAT", 3, 5, 90), "");
  const recmgr::InstallationReport report = recmgr::check_server_installation({server_, inst.string()}, false);
  EXPECT_FALSE(report.ok());
  const std::string text = recmgr::describe(report);
  EXPECT_NE(text.find("DEMO/P1.DAT: 200 records, damaged\n  key 0 entries that do not match their record: 1 (position 3)"),
            std::string::npos)
      << text;
  // Only that file: every other one reads as sound.
  EXPECT_EQ(text.find(", damaged"), text.rfind(", damaged")) << text;
  EXPECT_NE(text.find("\nMENU.SYS: "), std::string::npos) << text;

  // The repair keeps the file as it was on the server, sets the record aside and leaves a file
  // that checks.
  const recmgr::InstallationReport repaired = recmgr::check_server_installation({server_, inst.string()}, true);
  EXPECT_TRUE(repaired.ok()) << recmgr::describe(repaired);
  EXPECT_NE(recmgr::describe(repaired).find("  repaired: 200 records kept; the file as it was is "
                                            "DEMO/P1.DAT.before-repair-1 on the server\n"),
            std::string::npos)
      << recmgr::describe(repaired);
  EXPECT_TRUE(recmgr::check_server_installation({server_, inst.string()}, false).ok());
  const auto kept = installation_contents(second, {"DEMO/P1.DAT", "DEMO/P1.DAT.before-repair-1"});
  // All 200 records remain and the one at position 3 has the same bytes in both files. The record
  // itself was sound, so what the repair renews is its key entry.
  EXPECT_EQ(kept.at("DEMO/P1.DAT").records.size(), 200u);
  EXPECT_EQ(kept.at("DEMO/P1.DAT").records.at(3), kept.at("DEMO/P1.DAT.before-repair-1").records.at(3));
}

TEST_F(RecordsOnServer, TheCheckNamesARecordWhoseChecksumDoesNotMatchAndTheRepairSetsItAside) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  // One byte of a contact changed behind the engine's back, and a record of another file that
  // carries no checksum (written before records had one).
  ASSERT_EQ(sql("UPDATE vendalo_records SET data = set_byte(data, 50, 33) WHERE pos = 7 AND file ="
                " (SELECT id FROM vendalo_record_files WHERE path = 'DEMO/P1.DAT')"),
            "");
  ASSERT_EQ(sql("UPDATE vendalo_records SET sum = NULL WHERE pos = 1 AND file ="
                " (SELECT id FROM vendalo_record_files WHERE path = 'DEMO/P3.DAT')"),
            "");
  const recmgr::InstallationReport report = recmgr::check_server_installation({server_, inst.string()}, false);
  EXPECT_FALSE(report.ok());
  const std::string text = recmgr::describe(report);
  EXPECT_NE(text.find("DEMO/P1.DAT: 200 records, damaged\n  records whose checksum does not match: 1 (position 7)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DEMO/P3.DAT: "), std::string::npos) << text;
  // A missing checksum is reported but is no damage: the file still counts as sound.
  EXPECT_NE(text.find(", sound (1 record from before checksums, not checkable)"), std::string::npos) << text;
  EXPECT_EQ(text.find(", damaged"), text.rfind(", damaged")) << text;

  const recmgr::InstallationReport repaired = recmgr::check_server_installation({server_, inst.string()}, true);
  EXPECT_TRUE(repaired.ok()) << recmgr::describe(repaired);
  // Here the record itself cannot be relied on, so it is taken out, leaving 200 - 1 = 199. A wrong
  // key entry, by contrast, costs no record.
  EXPECT_NE(recmgr::describe(repaired).find("  repaired: 199 records kept"), std::string::npos)
      << recmgr::describe(repaired);
  // The record taken out is described in a file in the installation's directory, although the
  // records are on the server.
  const std::string aside = read_text(inst / "DEMO/P1.DAT.set-aside-1");
  EXPECT_NE(aside.find("position 7: the record does not match its checksum;"), std::string::npos) << aside;
  const auto kept = installation_contents(inst, {"DEMO/P1.DAT"});
  EXPECT_EQ(kept.at("DEMO/P1.DAT").records.size(), 199u);
  EXPECT_EQ(kept.at("DEMO/P1.DAT").records.count(7), 0u);
  // The rebuilt file carries a checksum on every record.
  ASSERT_EQ(sql("DO $$ BEGIN IF EXISTS (SELECT 1 FROM vendalo_records WHERE sum IS NULL AND file ="
                " (SELECT id FROM vendalo_record_files WHERE path = 'DEMO/P1.DAT')) THEN RAISE 'unchecked'; END IF;"
                " END $$"),
            "");
}

TEST_F(RecordsOnServer, ARebuildOfEverythingOnTheServerKeepsTheSitesOldFilesThere) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  ASSERT_EQ(change_byte("DEMO/P1.DAT", 3, 50, 33), "");
  // Taken after the change at position 3, so that the site's own data can be told from what a
  // build makes out of the sources.
  const auto changed = installation_contents(inst, {"DEMO/P1.DAT", "MESSAGES.SYS"});
  o.replace_all = true;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  EXPECT_TRUE(fs::exists(dir.path() / "office.previous-1" / "SITE.CFG"));
  const auto rebuilt = installation_contents(inst, {"DEMO/P1.DAT", "DEMO/P1.DAT.before-copy-1", "MESSAGES.SYS"});
  // The rebuilt file comes from the sources and lacks the changed byte; the file set aside on the
  // server still has it.
  EXPECT_NE(rebuilt.at("DEMO/P1.DAT"), changed.at("DEMO/P1.DAT"));
  EXPECT_EQ(rebuilt.at("DEMO/P1.DAT.before-copy-1"), changed.at("DEMO/P1.DAT"));
  EXPECT_EQ(rebuilt.at("MESSAGES.SYS"), changed.at("MESSAGES.SYS"));
  // The files that come wholly from the sources are replaced, not kept.
  bool kept = true;
  ASSERT_EQ(recmgr::record_file_exists({server_, inst.string()}, "MESSAGES.SYS.before-copy-1", kept), "");
  EXPECT_FALSE(kept);
}

TEST_F(RecordsOnServer, ADatabaseAddedToAnInstallationOnTheServerIsMadeThere) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  ASSERT_EQ(mkinstall::build_installation(o), "");
  ASSERT_EQ(mkinstall::add_database(o, "WEST"), "");
  EXPECT_FALSE(fs::exists(inst / "WEST/P1.DAT"));
  std::vector<std::string> names;
  ASSERT_EQ(recmgr::list_record_files({server_, inst.string()}, names), "");
  // DEMO/P1.DAT is looked for as well, since adding a database must not lose the files of the one
  // already there.
  for (const char* name : {"WEST/P1.DAT", "WEST/P3.DAT", "WEST/BTPARMS.SYS", "DEMO/P1.DAT"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  const auto contents = installation_contents(inst, {"WEST/P1.DAT", "VOLUME.SYS"});
  // A file without records still reads with status 0: each key ends at once and adds an empty
  // order.
  EXPECT_TRUE(contents.at("WEST/P1.DAT").records.empty());
  EXPECT_GT(contents.at("VOLUME.SYS").records.size(), 16u);  // the new database's records
}

TEST_F(RecordsOnServer, TheEngineOfAnInstallationIsNotChangedByABuild) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(inst)), "");
  mkinstall::BuildOptions o = mkinstall::testing::demo_options(inst);
  o.records = server_;
  EXPECT_NE(mkinstall::build_installation(o).find("--copy-records-to moves them; nothing was changed"), std::string::npos);
  std::vector<std::string> names;
  // Listing a database in which nothing was ever made is no error; it gives an empty list.
  ASSERT_EQ(recmgr::list_record_files({server_, inst.string()}, names), "");
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(mkinstall::site_records(inst.string()), EngineChoice{});
}

TEST_F(RecordsOnServer, AConnectionThatCannotServeIsAnErrorNeverACrash) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(inst)), "");
  const std::string site = read_text(inst / "SITE.CFG");
  // parses tells whether the text is accepted as a choice at all. Accepted texts must then fail in
  // the copy and in the build; the others end at the parser. "port=not-a-number" is accepted
  // because the parser does not judge what the settings mean.
  const struct {
    std::string text;
    bool parses;
  } cases[] = {
      {"host=/nonexistent-socket-dir port=5", true},
      {"postgresql://nobody@127.0.0.1:1/none?connect_timeout=2", true},
      {admin_ + " dbname=no_such_database", true},
      {admin_ + " dbname=vendalo_other", true},           // tables of another program
      {admin_ + " password=secret", true},                // never from a shared file
      {"port=not-a-number", true},
      {"host=server\" ; DROP TABLE x; \"", false},        // would end the quoted text in SITE.CFG
      {"host=a\ndbname=b", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EngineChoice choice;
    const std::string parse = mkinstall::parse_records_choice(c.text, choice);
    EXPECT_EQ(parse.empty(), c.parses) << parse;
    if (!parse.empty()) continue;
    std::string said;
    EXPECT_NE(mkinstall::copy_installation_records(inst.string(), choice, said), "");
    EXPECT_EQ(read_text(inst / "SITE.CFG"), site);
    // All rounds share this path, so a directory left behind by one failed build would be noticed
    // at once.
    mkinstall::BuildOptions o = mkinstall::testing::demo_options(dir.path() / "fresh");
    o.records = choice;
    EXPECT_NE(mkinstall::build_installation(o), "");
    EXPECT_FALSE(fs::exists(dir.path() / "fresh"));
  }
  // The failed attempts must leave the tables of the other program usable: the query succeeds only
  // if the table and both columns are still there.
  EXPECT_EQ(run_sql(admin_ + " dbname=vendalo_other", "SELECT id, path FROM vendalo_record_files"), "");
}

// The program's exit status for a command line whose arguments need no quoting.
int mkinstall_status(const std::string& arguments) {
  const std::string command = std::string(MKINSTALL_PROGRAM) + " " + arguments + " >/dev/null 2>&1";
  const int w = std::system(command.c_str());
  return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
}

TEST_F(RecordsOnServer, TheCommandAnswersZeroOnlyWhenTheCopyIsCheckedAndSwitched) {
  TempDir dir;
  const fs::path inst = dir.path() / "office";
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(inst)), "");
  const std::string site = read_text(inst / "SITE.CFG");
  EXPECT_EQ(mkinstall_status(inst.string() + " --copy-records-to 'host=/nonexistent-socket-dir'"), 1);
  // A text the parser rejects answers 2, while a well-formed request that cannot be carried out
  // answers 1, as in the lines before and after.
  EXPECT_EQ(mkinstall_status(inst.string() + " --copy-records-to 'host=a\"b'"), 2);
  EXPECT_EQ(mkinstall_status(inst.string() + " --copy-records-to sqlite"), 1);  // there already
  EXPECT_EQ(read_text(inst / "SITE.CFG"), site);
  EXPECT_EQ(mkinstall_status(inst.string() + " --copy-records-to '" + server_.conninfo + "'"), 0);
  EXPECT_EQ(mkinstall::site_records(inst.string()), server_);
  // The check is given only the directory, so it has to find the server through the SITE.CFG that
  // the copy has just switched.
  EXPECT_EQ(mkinstall_status("--check " + inst.string()), 0);
}

// Works on text alone, so it uses a plain TEST and runs without the server.
TEST(SiteRecordsLine, TakesThePlaceOfTheOldLineAndKeepsTheRest) {
  EngineChoice pg;
  pg.kind = EngineChoice::Kind::kPostgresql;
  pg.conninfo = "host=server dbname=vendalo";
  // The first text has no records line, so one is put in after "users 4" with its explanation. In
  // the second the first records line is replaced where it stands, and the later RECORDS line is
  // dropped although it is in capitals. In the third a commented line does not count as a records
  // line, so it stays and a new one follows.
  const struct {
    std::string site;
    EngineChoice choice;
    std::string expected;
  } cases[] = {
      {"users 4\nlpt3 file X\n", pg,
       "users 4\n# records: where the record files are: records sqlite (in this directory), or\n"
       "# records postgresql \"CONNINFO\" (a PostgreSQL database; never a password here).\n"
       "records postgresql \"host=server dbname=vendalo\"\nlpt3 file X\n"},
      {"users 4\nrecords postgresql \"host=old\"\nlpt3 file X\nRECORDS sqlite\n", EngineChoice{},
       "users 4\nrecords sqlite\nlpt3 file X\n"},
      {"# records postgresql \"x\"\n", EngineChoice{},
       "# records postgresql \"x\"\n# records: where the record files are: records sqlite (in this directory), or\n"
       "# records postgresql \"CONNINFO\" (a PostgreSQL database; never a password here).\nrecords sqlite\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(mkinstall::with_records_line(c.site, c.choice), c.expected) << c.site;
}

}  // namespace
