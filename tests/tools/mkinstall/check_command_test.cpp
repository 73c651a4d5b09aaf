// mkinstall --check and --repair as a user runs them: the exit status, the report, and what the
// repair leaves in the installation.
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/tools/mkinstall/installation_fixture.h"

namespace {

namespace fs = std::filesystem;
using mkinstall::testing::TempDir;

struct CommandResult {
  int status = -1;
  std::string output;
};

// The temporary directory's name is ours (mkdtemp), so it goes into the command line as it is.
CommandResult mkinstall(const std::string& arguments) {
  CommandResult r;
  const std::string command = std::string(MKINSTALL_PROGRAM) + " " + arguments + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 512> chunk{};
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), p)) > 0) r.output.append(chunk.data(), n);
  const int w = ::pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

// Runs one statement on a record file behind the record manager's back.
void tamper(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

long long row_count(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return -1;
  sqlite3_stmt* s = nullptr;
  long long n = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM rec", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return n;
}

TEST(CheckCommand, FindsAFlippedByteAndTheRepairLeavesAFileThatPasses) {
  TempDir dir;
  ASSERT_EQ(mkinstall::build_installation(mkinstall::testing::demo_options(dir.path())), "");
  const std::string inst = dir.path().string();
  const fs::path contacts = dir.path() / "DEMO" / "P1.DAT";
  const long long records = row_count(contacts);
  ASSERT_GT(records, 1);

  CommandResult clean = mkinstall("--check " + inst);
  EXPECT_EQ(clean.status, 0) << clean.output;

  // One byte of one contact changed behind the checksum.
  tamper(contacts,
         "UPDATE rec SET data = substr(data, 1, 40) || X'7E' || substr(data, 42) "
         "WHERE pos = (SELECT min(pos) FROM rec)");
  CommandResult damaged = mkinstall("--check " + inst);
  EXPECT_EQ(damaged.status, 1) << damaged.output;
  EXPECT_NE(damaged.output.find("P1.DAT"), std::string::npos) << damaged.output;
  EXPECT_EQ(row_count(contacts), records);  // the check changes nothing

  CommandResult repaired = mkinstall("--repair " + inst);
  EXPECT_NE(repaired.output.find("P1.DAT"), std::string::npos) << repaired.output;
  CommandResult again = mkinstall("--check " + inst);
  EXPECT_EQ(again.status, 0) << again.output;
  // The damaged record is set aside, every other one kept, and the file as it was is kept too.
  EXPECT_EQ(row_count(contacts), records - 1);
  EXPECT_TRUE(fs::exists(contacts.string() + ".before-repair-1"));
  EXPECT_TRUE(fs::exists(contacts.string() + ".set-aside-1"));
  EXPECT_EQ(row_count(contacts.string() + ".before-repair-1"), records);
}

TEST(CheckCommand, ADirectoryThatIsNoInstallationAndAMissingArgumentAreRefused) {
  TempDir empty;
  struct Case {
    const char* name;
    std::string arguments;
  };
  const Case cases[] = {
      {"no directory given", "--check"},
      {"check and repair at once", "--check " + empty.path().string() + " --repair " + empty.path().string()},
      {"a directory that does not exist", "--check " + (empty.path() / "missing").string()},
      {"a directory without record files", "--check " + empty.path().string()},
      {"repairing a directory without record files", "--repair " + empty.path().string()},
  };
  for (const Case& c : cases) {
    CommandResult r = mkinstall(c.arguments);
    EXPECT_NE(r.status, 0) << c.name << ": " << r.output;
    EXPECT_EQ(r.output.find("sound"), std::string::npos) << c.name << ": " << r.output;
  }
}

}  // namespace
