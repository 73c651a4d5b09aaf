// Create and Open: bad specifications refused, existing files kept or replaced, paths that are not
// record files answered 30 (or 12 when missing), and the durability settings of every connection.
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/recmgr/record_locks.h"
#include "recmgr_fixture.h"

namespace {

using namespace recmgr_test;

Buffer good_form() { return spec_form(40, {{{1, 10, recmgr::kKeyAltCollating}}}); }

class FileCreateTest : public RecmgrTest {
 protected:
  // A record file holding records "0000000001" ... n.
  void make_file(const std::string& p, int n) {
    ASSERT_EQ(create(p, good_form()), 0);
    File f;
    ASSERT_EQ(f.open(p), 0);
    for (int i = 1; i <= n; ++i) {
      std::string key = std::to_string(1000000000 + i).substr(0, 10);
      ASSERT_EQ(f.insert(record(40, {{0, key}, {10, "body"}})), 0);
    }
  }
  std::uint32_t count(const std::string& p) {
    File f;
    EXPECT_EQ(f.open(p), 0);
    Buffer stat;
    EXPECT_EQ(f.stat(stat), 0);
    return stat.size() >= 10 ? bytes::get_u32(stat, recmgr::spec_rec::record_count.offset) : 0;
  }
};

TEST_P(FileCreateTest, BadFileDefinitionsAreRefusedAndMakeNoFile) {
  auto with = [](auto change) {
    Buffer form = good_form();
    change(form);
    return form;
  };
  const Buffer good = good_form();
  Buffer cut = spec_form(40, {{{1, 10}}, {{11, 4}}}, 0, false);
  cut.resize(recmgr::spec_rec::kSize + recmgr::segment_rec::kSize);  // two keys, one segment given
  struct Case {
    const char* what;
    Buffer form;
    std::int16_t status;
  } cases[] = {
      {"form shorter than the file part", Buffer(good.begin(), good.begin() + 10), recmgr::kDataBufferTooShort},
      {"form ends inside the segments", cut, recmgr::kDataBufferTooShort},
      {"no keys", with([](Buffer& f) { bytes::put_u16(f, recmgr::spec_rec::key_count.offset, 0); }), recmgr::kNumberOfKeys},
      {"page size not a multiple of 512", with([](Buffer& f) { bytes::put_u16(f, recmgr::spec_rec::page_size.offset, 1000); }),
       recmgr::kPageSizeError},
      {"page size over 4096", with([](Buffer& f) { bytes::put_u16(f, recmgr::spec_rec::page_size.offset, 4608); }),
       recmgr::kPageSizeError},
      {"record too short", spec_form(2, {{{1, 1}}}, 0, false), recmgr::kInvalidRecordLength},
      {"key at position 0", spec_form(40, {{{0, 10}}}, 0, false), recmgr::kInvalidKeyPosition},
      {"key beginning past the record", spec_form(40, {{{41, 1}}}, 0, false), recmgr::kInvalidKeyPosition},
      {"key running past the record", spec_form(40, {{{35, 10}}}, 0, false), recmgr::kInvalidKeyLength},
      {"second segment past the record", spec_form(40, {{{1, 10}, {38, 4}}}, 0, false), recmgr::kInvalidKeyLength},
      {"key of length 0", spec_form(40, {{{1, 0}}}, 0, false), recmgr::kInvalidKeyLength},
      {"key too long for the page", spec_form(200, {{{1, 100}}}, 0, false, 512), recmgr::kInvalidKeyLength},
      {"sequence without its signature", with([](Buffer& f) { f[32] = 0xAB; }), recmgr::kInvalidAlternateSequence},
      {"sequence cut short", Buffer(good.begin(), good.end() - 1), recmgr::kInvalidAlternateSequence},
      {"sequence asked for but absent", spec_form(40, {{{1, 10, recmgr::kKeyAltCollating}}}, 0, false),
       recmgr::kInvalidAlternateSequence},
  };
  for (const auto& c : cases) {
    const std::string p = path("bad.dat");
    EXPECT_EQ(create(p, c.form), c.status) << c.what;
    EXPECT_FALSE(fs::exists(p)) << c.what;
    EXPECT_EQ(File().open(p), recmgr::kFileNotFound) << c.what;
  }
  // Nothing is left behind in the directory either (no temporary or lock files).
  EXPECT_TRUE(fs::is_empty(dir_));
  // The good form itself is accepted, and so is a key that fills the page exactly.
  EXPECT_EQ(create(path("good.dat"), good_form()), 0);
  EXPECT_EQ(create(path("long.dat"), spec_form(200, {{{1, 100}}}, 0, false, 1024)), 0);
}

TEST_P(FileCreateTest, AnExistingFileIsKeptOrReplacedAsAsked) {
  const std::string p = path("P1.DAT");
  make_file(p, 3);
  // Key number -1: never replace.
  EXPECT_EQ(create(p, good_form(), -1), recmgr::kFileExists);
  EXPECT_EQ(count(p), 3u);
  // A file somebody has open is not replaced under them.
  {
    File user;
    ASSERT_EQ(user.open(p), 0);
    EXPECT_EQ(create(p, good_form()), recmgr::kFileInUse);
    ASSERT_EQ(user.get(recmgr::kGetFirst, 0), 0);
  }
  EXPECT_EQ(count(p), 3u);
  // Otherwise Create makes it afresh, and with key number -1 makes a new one.
  EXPECT_EQ(create(p, good_form()), 0);
  EXPECT_EQ(count(p), 0u);
  EXPECT_EQ(create(path("P2.DAT"), good_form(), -1), 0);
  EXPECT_EQ(count(path("P2.DAT")), 0u);
  if (on_server()) return;  // paths are names there: what follows is of files on disk
  // A directory is not made into a file.
  fs::create_directory(path("sub"));
  EXPECT_EQ(create(path("sub"), good_form()), recmgr::kCreateIoError);
  EXPECT_TRUE(fs::is_directory(path("sub")));
  // A path whose directory is missing.
  EXPECT_EQ(create(path("none/P1.DAT"), good_form()), recmgr::kCreateIoError);
  EXPECT_FALSE(fs::exists(path("none")));
}

TEST_F(FileCreateTest, PathsThatAreNotRecordFilesAnswerThirty) {
  const std::string real = path("real.dat");
  make_file(real, 200);
  Buffer image;
  {
    std::ifstream in(real, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(image.size(), 4096u);

  Buffer random(5000);
  std::uint32_t seed = 12345;
  for (auto& b : random) b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  const std::string text = "This is a letter, not a record file.\n";
  Buffer header_only(image.begin(), image.begin() + 100);
  Buffer truncated(image.begin(), image.begin() + 2048);
  Buffer damaged = image;
  // Wreck every page after the first: the schema survives, the tables do not.
  for (std::size_t i = 1024; i < damaged.size(); ++i) damaged[i] = static_cast<std::uint8_t>(i * 31);

  struct Case {
    const char* name;
    Buffer content;
  } cases[] = {
      {"empty.dat", {}},
      {"text.dat", Buffer(text.begin(), text.end())},
      {"random.dat", random},
      {"header.dat", header_only},
      {"truncated.dat", truncated},
  };
  for (const auto& c : cases) {
    write_file(path(c.name), c.content);
    File f;
    EXPECT_EQ(f.open(path(c.name)), recmgr::kNotARecordFile) << c.name;
    // No lock file is left beside a file that is not ours, and the file is as it was.
    EXPECT_FALSE(fs::exists(path(std::string(c.name) + ".lck"))) << c.name;
    std::ifstream in(path(c.name), std::ios::binary);
    EXPECT_EQ(Buffer(std::istreambuf_iterator<char>(in), {}), c.content) << c.name;
  }

  // A SQLite database of somebody else's.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("other.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    File f;
    EXPECT_EQ(f.open(path("other.db")), recmgr::kNotARecordFile);
  }
  // A directory.
  fs::create_directory(path("dir.dat"));
  File d;
  EXPECT_EQ(d.open(path("dir.dat")), recmgr::kNotARecordFile);
  // Missing file, missing directory, empty path.
  File m;
  EXPECT_EQ(m.open(path("missing.dat")), recmgr::kFileNotFound);
  EXPECT_EQ(m.open(path("missing/P1.DAT")), recmgr::kFileNotFound);
  EXPECT_EQ(m.open(""), recmgr::kInvalidFileName);

  // A file damaged past its first page: its own tables cannot be read, so it is not a record file.
  write_file(path("damaged.dat"), damaged);
  File g;
  EXPECT_EQ(g.open(path("damaged.dat")), recmgr::kNotARecordFile);
  // Damage in the last pages only, where the records and their key lie: the file opens, and the
  // reads and writes that meet the damage answer an I/O error.
  Buffer tail = image;
  for (std::size_t i = tail.size() - 2048; i < tail.size(); ++i) tail[i] = static_cast<std::uint8_t>(i * 31);
  write_file(path("tail.dat"), tail);
  File t;
  ASSERT_EQ(t.open(path("tail.dat")), 0);
  int reads = 0;
  std::int16_t st = t.get(recmgr::kGetFirst, 0);
  for (; st == 0 && reads < 1000; st = t.get(recmgr::kGetNext, 0)) ++reads;
  EXPECT_EQ(st, recmgr::kIoError) << reads;
}

TEST_F(FileCreateTest, EveryConnectionUsesARollbackJournalWithFullSync) {
  // Watch what the engine asks of SQLite.
  static std::vector<std::string> executed;
  executed.clear();
  recmgr::detail::sqlite_api().exec = [](sqlite3* db, const char* sql, int (*cb)(void*, int, char**, char**), void* arg,
                                         char** err) {
    executed.emplace_back(sql);
    return recmgr::detail::real_sqlite_api().exec(db, sql, cb, arg, err);
  };
  const std::string p = path("P4.DAT");
  make_file(p, 2);
  auto ran = [](const char* sql) { return std::count(executed.begin(), executed.end(), std::string(sql)); };
  // One connection made the file, one opened it; both set the journal and the syncs.
  EXPECT_EQ(ran("PRAGMA journal_mode=DELETE"), 2);
  EXPECT_EQ(ran("PRAGMA synchronous=FULL"), 2);
  // No write-ahead log and no journal is left once the writes have returned.
  EXPECT_FALSE(fs::exists(p + "-wal"));
  EXPECT_FALSE(fs::exists(p + "-journal"));

  // And a file that somebody switched to WAL behind our back is switched back on open.
  call_without_file(recmgr::kReset);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  File f;
  ASSERT_EQ(f.open(p), 0);
  ASSERT_EQ(f.insert(record(40, {{0, "7777777777"}})), 0);
  ASSERT_EQ(f.close(), 0);
  call_without_file(recmgr::kReset);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_P(FileCreateTest, TheFileDefinitionTravelsWithTheFile) {
  // Two keys of several segments and a collating table: all of it comes back from Stat after the
  // file is closed and opened again, and the keys work as specified.
  Buffer form = spec_form(30, {{{1, 2, recmgr::kKeyAltCollating}, {3, 8, recmgr::kKeyAltCollating}},
                               {{1, 2}, {11, 12, recmgr::kKeyAltCollating}, {3, 8}}});
  const std::string p = path("P3.DAT");
  ASSERT_EQ(create(p, form), 0);
  {
    File f;
    ASSERT_EQ(f.open(p), 0);
    ASSERT_EQ(f.insert(record(30, {{0, "ST"}, {2, "ca      "}, {10, "California  "}})), 0);
  }
  call_without_file(recmgr::kReset);
  File f;
  ASSERT_EQ(f.open(p), 0);
  Buffer stat;
  ASSERT_EQ(f.stat(stat), 0);
  ASSERT_EQ(stat.size(), form.size());
  bytes::put_u32(form, recmgr::spec_rec::record_count.offset, 1);
  for (std::size_t seg = 0; seg < 5; ++seg) {
    bytes::put_u32(form, recmgr::spec_rec::kSize + seg * recmgr::segment_rec::kSize + recmgr::segment_rec::distinct_values.offset, 1);
  }
  EXPECT_EQ(stat, form);
  // Key 1's last segment is not collated: letter case counts there.
  EXPECT_EQ(f.get(recmgr::kGetEqual, 1, "STCALIFORNIA  CA      "), recmgr::kKeyNotFound);
  ASSERT_EQ(f.get(recmgr::kGetEqual, 1, "STCALIFORNIA  ca      "), 0);
  EXPECT_EQ(f.key_text(22), "STCalifornia  ca      ");
}

}  // namespace

namespace {

// The files of a directory whose names begin with prefix.
std::vector<std::string> names_with(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  return out;
}

// A Create killed half-way leaves its temporary file and journal. Pids come round again quickly in
// a container: a later process with the same pid must still create the file, and what the dead one
// left goes; the temporary of a Create still at work (which holds it locked) stays.
TEST_F(FileCreateTest, LeftoversOfKilledCreatesAreRemovedAndCollideWithNothing) {
  const std::string p = path("P1.DAT");
  const std::string busy = p + ".new-1-00000000000000aa";
  write_file(busy, {});
  const int busy_fd = ::open(busy.c_str(), O_RDWR);
  ASSERT_GE(busy_fd, 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = recmgr::detail::kLockBase;
  fl.l_len = 1;
  ASSERT_EQ(::fcntl(busy_fd, F_OFD_SETLK, &fl), 0);
  write_file(p + ".new-999999-0", Buffer(100, 7));  // another dead pid's
  write_file(path("P2.DAT.new-5-0"), {});           // another file's: not ours to touch

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What a killed Create of this very pid left, under each name it could have used.
    const std::string mine = p + ".new-" + std::to_string(::getpid());
    for (const char* n : {"-0", "-1", "-0-journal"}) write_file(mine + n, Buffer(512, 1));
    const int st = create(p, good_form());
    ::_exit(st == 0 ? 0 : 100 + st);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Create answered " << WEXITSTATUS(status) - 100;
  EXPECT_EQ(count(p), 0u);
  EXPECT_EQ(names_with(dir_, "P1.DAT.new-"), std::vector<std::string>{"P1.DAT.new-1-00000000000000aa"});
  EXPECT_EQ(names_with(dir_, "P2.DAT.new-").size(), 1u);
  ::close(busy_fd);
  // Released: the next Create takes it away.
  ASSERT_EQ(create(p, good_form()), 0);
  EXPECT_TRUE(names_with(dir_, "P1.DAT.new-").empty());
}

INSTANTIATE_ON_EACH_ENGINE(FileCreateTest);

}  // namespace
