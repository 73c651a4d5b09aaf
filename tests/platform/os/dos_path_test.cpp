// DOS-style texts against a small directory tree: separators, drive prefixes and case matching.
#include "platform/os/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a tree that needs a case-sensitive file system, since a.txt and A.TXT must be two files.
// The tests depend on the working directory and on VENDALO_DRIVE_C, both process-wide, so SetUp
// and TearDown clear the variable and TearDown restores the directory.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vendalo-dospath-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    saved_cwd_ = fs::current_path();
    fs::create_directories(root_ / "DATA" / "Letters");
    fs::create_directories(root_ / "drive" / "KW3");
    touch("P1.DAT");
    touch("DATA/P1.DAT");
    touch("a.txt");
    touch("A.TXT");
    touch("drive/KW3/PARM.SYS");
    fs::current_path(root_);
    ::unsetenv("VENDALO_DRIVE_C");
  }
  void TearDown() override {
    // Leaves the tree before it is deleted, so the process is not left in a directory that no
    // longer exists.
    fs::current_path(saved_cwd_);
    ::unsetenv("VENDALO_DRIVE_C");
    fs::remove_all(root_);
  }
  // The parent directory must exist already: a stream that fails to open reports nothing here. The
  // temporary stream closes the file at the end of the statement.
  void touch(const std::string& rel) { std::ofstream(root_ / rel) << "x"; }

  fs::path root_;
  fs::path saved_cwd_;
};

TEST_F(DosPathTest, RelativeTextsMatchCaseAndSeparators) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"P1.DAT", "P1.DAT"},
      {"p1.dat", "P1.DAT"},
      {"data\\p1.dat", "DATA/P1.DAT"},
      {"Data/P1.Dat", "DATA/P1.DAT"},
      {"DATA\\\\p1.dat", "DATA/P1.DAT"},
      {"data\\letters\\", "DATA/Letters"},
      {"data\\new.dat", "DATA/new.dat"},          // not there yet: kept as written
      {"missing\\p1.dat", "missing/p1.dat"},      // nothing below a missing directory is looked up
      {"a.txt", "a.txt"},                          // exact name wins
      {"A.txt", "A.txt"},                          // two case-insensitive matches: not guessed
      {"..\\x.dat", "../x.dat"},
      {".\\p1.dat", "./P1.DAT"},
      {"C:p1.dat", "P1.DAT"},                      // unmapped drive dropped, stays relative
      {"", ""},
      {"C:", "."},
  };
  // Each row is looked up one component at a time: in "data\\p1.dat", "data" finds DATA, then
  // "p1.dat" finds P1.DAT inside it. The text is printed on failure because all rows share this
  // line.
  for (const auto& c : cases) EXPECT_EQ(os::linux_path(c.text), c.expected) << c.text;
}

TEST_F(DosPathTest, RootedTextsStayRooted) {
  // The real root path with its slashes turned round, so the rooted cases run through directories
  // that exist.
  std::string dos_root = root_.string();
  for (char& ch : dos_root)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(os::linux_path(dos_root + "\\data\\p1.dat"), (root_ / "DATA" / "P1.DAT").string());
  // The unmapped drive is dropped, but the backslash after it still makes the path absolute.
  EXPECT_EQ(os::linux_path("c:" + dos_root + "\\p1.dat"), (root_ / "P1.DAT").string());
  EXPECT_EQ(os::linux_path("\\"), "/");
}

TEST_F(DosPathTest, MappedDriveNamesItsDirectory) {
  std::string drive = (root_ / "drive").string();
  ::setenv("VENDALO_DRIVE_C", drive.c_str(), 1);
  EXPECT_EQ(os::linux_path("C:\\kw3\\parm.sys"), drive + "/KW3/PARM.SYS");
  // With or without a backslash after the colon, the path starts at the mapped directory; there is
  // no current directory for each drive.
  EXPECT_EQ(os::linux_path("c:kw3\\parm.sys"), drive + "/KW3/PARM.SYS");
  EXPECT_EQ(os::linux_path("C:"), drive);
  // No trailing slash is left, so this equals the bare "C:".
  EXPECT_EQ(os::linux_path("C:\\"), drive);
  // Another drive letter is not mapped by C's variable.
  EXPECT_EQ(os::linux_path("D:\\kw3"), "/kw3");
}

// The letter comes back in upper case, and 0 means no drive. The colon must be the second
// character, which rules out "CD:".
TEST(DriveLetter, OnlyALetterAndAColon) {
  EXPECT_EQ(os::drive_letter("c:\\x"), 'C');
  EXPECT_EQ(os::drive_letter("Z:"), 'Z');
  EXPECT_EQ(os::drive_letter("1:x"), 0);
  EXPECT_EQ(os::drive_letter("C"), 0);
  EXPECT_EQ(os::drive_letter("CD:"), 0);
}

}  // namespace
